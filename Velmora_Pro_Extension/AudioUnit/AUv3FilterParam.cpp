/*
 * Ties the parameter enumeration to the mastering parameter table, so that a raw value can serve
 * as a table index. A compile-time check walks both in step, and the run-time functions rely on
 * it: one turns a raw address into a parameter or nothing, the other fetches the parameter's row.
 * The row lookup checks no bounds, so an address from a host has to pass the first function before
 * the second, as it does in ParameterValues::set.
 */
#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"

#include <string_view>
#include <utility>

namespace VelmoraExtension {

namespace {

// Each parameter beside the identifier of the table row it names: the build fails when the
// enumeration and the mastering parameter table part ways (a row moved, added or renamed).
constexpr std::pair<AUv3FilterParam, std::string_view> kRowNames[] = {
    {AUv3FilterParam::selectedFilter, "selectedFilter"},
    {AUv3FilterParam::selectedPreset, "selectedPreset"},
    {AUv3FilterParam::gain, "gain"},
    {AUv3FilterParam::customEQ1_Q, "eq1Q"},
    {AUv3FilterParam::customEQ1_Gain, "eq1Gain"},
    {AUv3FilterParam::customEQ1_Enabled, "eq1Enabled"},
    {AUv3FilterParam::customEQ1_Frequency, "eq1Frequency"},
    {AUv3FilterParam::customEQ2_Q, "eq2Q"},
    {AUv3FilterParam::customEQ2_Gain, "eq2Gain"},
    {AUv3FilterParam::customEQ2_Enabled, "eq2Enabled"},
    {AUv3FilterParam::customEQ2_Frequency, "eq2Frequency"},
    {AUv3FilterParam::customEQ3_Q, "eq3Q"},
    {AUv3FilterParam::customEQ3_Gain, "eq3Gain"},
    {AUv3FilterParam::customEQ3_Enabled, "eq3Enabled"},
    {AUv3FilterParam::customEQ3_Frequency, "eq3Frequency"},
    {AUv3FilterParam::customEQ4_Q, "eq4Q"},
    {AUv3FilterParam::customEQ4_Gain, "eq4Gain"},
    {AUv3FilterParam::customEQ4_Enabled, "eq4Enabled"},
    {AUv3FilterParam::customEQ4_Frequency, "eq4Frequency"},
    {AUv3FilterParam::customEQ5_Q, "eq5Q"},
    {AUv3FilterParam::customEQ5_Gain, "eq5Gain"},
    {AUv3FilterParam::customEQ5_Enabled, "eq5Enabled"},
    {AUv3FilterParam::customEQ5_Frequency, "eq5Frequency"},
    {AUv3FilterParam::customEQ6_Q, "eq6Q"},
    {AUv3FilterParam::customEQ6_Gain, "eq6Gain"},
    {AUv3FilterParam::customEQ6_Enabled, "eq6Enabled"},
    {AUv3FilterParam::customEQ6_Frequency, "eq6Frequency"},
};

// Entry n of kRowNames must hold the parameter with raw value n and the identifier of table row n.
// Entry 3, for example, is customEQ1_Q: its raw value must be 3 and row 3 must be called "eq1Q".
constexpr bool everyParameterNamesItsRow() {
    // Equal sizes let the loop index both arrays with one address, and a row added to the table
    // without an entry here is caught.
    if (std::size(kRowNames) != MasteringModel::kMasteringParameters.size())
        return false;
    for (size_t address = 0; address < std::size(kRowNames); ++address) {
        const auto& [parameter, identifier] = kRowNames[address];
        if (uint64_t(parameter) != address ||
            MasteringModel::kMasteringParameters[address].identifier != identifier)
            return false;
    }
    return true;
}
static_assert(everyParameterNamesItsRow(), "an AUv3FilterParam case does not name its parameter table row");

} // namespace

std::optional<AUv3FilterParam> makeAUv3FilterParam(uint64_t rawValue) {
    // The check comes before the cast, which would accept any number. With 27 parameters, 26 gives
    // customEQ6_Frequency and 27 gives nothing.
    if (rawValue >= kAUv3FilterParamCount) {
        return std::nullopt;
    }
    return AUv3FilterParam(rawValue);
}

// The parameter must be one of the enumerators, because its raw value is used as an index
// unchecked. The result refers to the table's own row, not to a copy.
const AUv3FilterParamInfo& info(AUv3FilterParam parameter) {
    return MasteringModel::kMasteringParameters[static_cast<size_t>(parameter)];
}

} // namespace VelmoraExtension
