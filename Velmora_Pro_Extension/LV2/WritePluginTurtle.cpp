// Writes the plug-in's description, velmora-pro.ttl, from the mastering parameter table, so that
// the ports a host sees always have the ranges and defaults the plug-in keeps its values in.
// Run at build time: write-plugin-turtle <output file>.
#include "MasteringModel/Biquads/BQDSP.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro_Extension/AudioUnit/AUv3Base.h"
#include "Velmora_Pro_Extension/AudioUnit/PresetChain.h"
#include "Velmora_Pro_Extension/AudioUnit/ValueText.h"
#include "Velmora_Pro_Extension/LV2/LV2Ports.h"

#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace VelmoraExtension;
using namespace MasteringModel;

// The cast drops any fraction, so 2.9 gives "2". Passing the double itself to to_string would
// write "2.000000".
std::string whole(double value) {
    return std::to_string(static_cast<long long>(value));
}

// Adds the quotes and escapes nothing, so the text must not hold a double quote, a backslash or a
// line break, which would break the Turtle string.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string frequencyComment() {
    // The share comes from the constant in the filter code, so the text follows when that constant
    // changes.
    const std::string share = valueText(BQDSP::kHighestFrequencyShare);
    return "The band's centre or corner frequency in Hz. One above " + share +
           " times the sample rate runs at " + share +
           " times the rate, so that every value keeps the filter "
           "stable.";
}

// By this wording 2.9 stands for the preset whose scale point is 2, so the text has to change
// along with the way the value is read.
std::string pageComment() {
    return "The preset: the whole part of the value selects it, and any value past the last preset selects "
           "the last.";
}

std::string pluginComment() {
    // whole() cuts the kilohertz figure down, so a limit of 8500 Hz would be shown as 8 kHz.
    return "Runs at sample rates from " + whole(AUv3Base::kLowestSampleRate / 1000) + " kHz to " +
           whole(AUv3Base::kHighestSampleRate / 1000) +
           " kHz and refuses to instantiate at any other. A control value that is not a finite number counts "
           "as "
           "the port's default, and any other is kept within the port's range.";
}

// The named values of a whole-number port: the presets by their titles for the page, the
// intensities with their gain factor for the intensity.
std::vector<std::pair<int, std::string>> scalePoints(AUv3FilterParam parameter) {
    // Stays empty for parameters other than the two below, and parameterPort() then writes no
    // scale points.
    std::vector<std::pair<int, std::string>> points;
    if (parameter == AUv3FilterParam::selectedFilter) {
        const auto presets = MasteringModel::FilterConstructor::buildFilters();
        for (size_t index = 0; index < presets.size(); ++index) {
            // A preset's value is its position in the list, so reordering buildFilters() changes
            // which title goes with which value.
            points.emplace_back(int(index), presets[index]->title);
        }
    } else if (parameter == AUv3FilterParam::selectedPreset) {
        const auto& range = info(parameter);
        // Both ends of the range are included: a range of 1 to 3 would give three points.
        for (int intensity = int(range.minimum); intensity <= int(range.maximum); ++intensity) {
            points.emplace_back(intensity, "Intensity " + std::to_string(intensity) + " (band gains x" +
                                               valueText(intensityFactor(intensity)) + ")");
        }
    }
    return points;
}

// Builds one port block piece by piece. Each optional piece brings its own leading " ;", so
// whichever pieces are left out, no separator is doubled or missing. The block ends without one,
// since the caller knows whether another port follows.
std::string parameterPort(uint64_t address) {
    // The address is both the key into the parameter table and the lv2:index, which is the number
    // the host later passes to connect the port.
    const auto& parameter = info(AUv3FilterParam(address));
    std::string port = "    [\n"
                       "        a lv2:InputPort , lv2:ControlPort ;\n"
                       "        lv2:index " +
                       std::to_string(address) +
                       " ;\n"
                       "        lv2:symbol " +
                       quoted(parameter.identifier) +
                       " ;\n"
                       "        lv2:name " +
                       quoted(parameter.displayName) + " ;\n";
    if (parameter.unit == MasteringModel::ParameterUnit::hertz) {
        port += "        rdfs:comment " + quoted(frequencyComment()) + " ;\n";
    } else if (AUv3FilterParam(address) == AUv3FilterParam::selectedFilter) {
        port += "        rdfs:comment " + quoted(pageComment()) + " ;\n";
    }
    // A whole-number or on/off port's values are written as the integers they are.
    const bool wholeNumbers = parameter.steps != MasteringModel::ParameterSteps::continuous;
    // The same choice serves default, minimum and maximum, so a port's three numbers are written
    // in one style.
    const auto number = [wholeNumbers](float value) {
        return wholeNumbers ? whole(value) : valueText(value);
    };
    // The maximum ends without " ;" because a continuous parameter with no unit adds nothing after
    // it.
    port += "        lv2:default " + number(parameter.initialValue) +
            " ;\n"
            "        lv2:minimum " +
            number(parameter.minimum) +
            " ;\n"
            "        lv2:maximum " +
            number(parameter.maximum);
    // Unit and steps are handled by separate switches, so a port can get a unit from this one and
    // properties from the next.
    switch (parameter.unit) {
    case MasteringModel::ParameterUnit::hertz:
        // Heard, and best set, on a logarithmic scale.
        port += " ;\n        units:unit units:hz ;\n        lv2:portProperty pprops:logarithmic";
        break;
    case MasteringModel::ParameterUnit::decibels:
        port += " ;\n        units:unit units:db";
        break;
    case MasteringModel::ParameterUnit::coefficient:
        port += " ;\n        units:unit units:coef";
        break;
    case MasteringModel::ParameterUnit::quality:
        // The units vocabulary has none for a filter's quality factor; it is described here.
        port += " ;\n        units:unit [\n"
                "            a units:Unit ;\n"
                "            rdfs:label \"quality factor\" ;\n"
                "            units:symbol \"Q\" ;\n"
                "            units:render \"Q %f\"\n"
                "        ]";
        break;
    case MasteringModel::ParameterUnit::none:
        break;
    }
    switch (parameter.steps) {
    case MasteringModel::ParameterSteps::integer: {
        // Every value means one of the named ones, so hosts can offer them as a list.
        port += " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
        const auto points = scalePoints(AUv3FilterParam(address));
        for (size_t i = 0; i < points.size(); ++i) {
            // The first point opens the lv2:scalePoint statement after " ;", and later ones
            // continue its object list after " ,". Three points thus share one predicate, and an
            // empty list writes nothing.
            port += std::string(i == 0 ? " ;\n        lv2:scalePoint " : " ,\n            ") +
                    "[ rdfs:label " + quoted(points[i].second) + " ; rdf:value " +
                    std::to_string(points[i].first) + " ]";
        }
        break;
    }
    case MasteringModel::ParameterSteps::toggled:
        port += " ;\n        lv2:portProperty lv2:toggled";
        break;
    case MasteringModel::ParameterSteps::continuous:
        break;
    }
    return port + "\n    ]";
}

// Audio ports need only direction, index, symbol and name, so the last line has no " ;". As with
// parameterPort(), the separator after the block is the caller's.
std::string audioPort(uint32_t index, bool input, const char* symbol, const char* name) {
    return std::string("    [\n        a ") + (input ? "lv2:InputPort" : "lv2:OutputPort") +
           " , lv2:AudioPort ;\n"
           "        lv2:index " +
           std::to_string(index) +
           " ;\n"
           "        lv2:symbol " +
           quoted(symbol) +
           " ;\n"
           "        lv2:name " +
           quoted(name) + "\n    ]";
}

// Writes one Turtle statement about the plug-in: the header leaves lv2:port open, and the port
// blocks follow as its object list. Each block but the last is followed by " ," and the last by "
// .", so a port added at the end has to take over the full stop.
std::string pluginTurtle() {
    std::string text = "@prefix doap:   <http://usefulinc.com/ns/doap#> .\n"
                       "@prefix foaf:   <http://xmlns.com/foaf/0.1/> .\n"
                       "@prefix lv2:    <http://lv2plug.in/ns/lv2core#> .\n"
                       "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                       "@prefix rdf:    <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                       "@prefix rdfs:   <http://www.w3.org/2000/01/rdf-schema#> .\n"
                       "@prefix units:  <http://lv2plug.in/ns/extensions/units#> .\n\n"
                       "<" +
                       std::string(kLV2PluginURI) +
                       ">\n"
                       "    a lv2:Plugin , lv2:EQPlugin , doap:Project ;\n"
                       "    doap:name \"Velmora Pro Mastering EQ\" ;\n"
                       "    doap:license <" +
                       std::string(kLV2PluginLicense) +
                       "> ;\n"
                       "    doap:maintainer [\n"
                       "        a foaf:Organization ;\n"
                       "        foaf:name " +
                       quoted(kLV2MaintainerName) +
                       " ;\n"
                       "        foaf:homepage <" +
                       kLV2MaintainerPage +
                       ">\n"
                       "    ] ;\n"
                       "    lv2:minorVersion " +
                       std::to_string(kLV2MinorVersion) +
                       " ;\n"
                       "    lv2:microVersion " +
                       std::to_string(kLV2MicroVersion) +
                       " ;\n"
                       "    rdfs:comment " +
                       quoted(pluginComment()) +
                       " ;\n"
                       "    lv2:optionalFeature lv2:hardRTCapable ;\n"
                       "    lv2:port\n";
    // Ports are written in index order without gaps. With 27 parameters these take 0 to 26, the
    // switch 27, the inputs 28 and 29, and the outputs 30 and 31.
    for (uint64_t address = 0; address < kAUv3FilterParamCount; ++address) {
        text += parameterPort(address) + " ,\n";
    }
    // Written by hand because the switch is not in the parameter table. The lv2:enabled
    // designation lets a host recognise it as the plug-in's on/off switch, and the default of 1
    // matches run(), which bypasses below 0.5.
    text += "    [\n"
            "        a lv2:InputPort , lv2:ControlPort ;\n"
            "        lv2:index " +
            std::to_string(kLV2EnabledPort) +
            " ;\n"
            "        lv2:symbol \"enabled\" ;\n"
            "        lv2:name \"Enabled\" ;\n"
            "        lv2:designation lv2:enabled ;\n"
            "        lv2:default 1 ;\n"
            "        lv2:minimum 0 ;\n"
            "        lv2:maximum 1 ;\n"
            "        lv2:portProperty lv2:toggled\n"
            "    ] ,\n";
    // The indexes are the constants that connect() compares against, so the description and the
    // plug-in cannot disagree about which port carries which channel.
    text += audioPort(kLV2InputPorts[0], true, "in_l", "Left In") + " ,\n";
    text += audioPort(kLV2InputPorts[1], true, "in_r", "Right In") + " ,\n";
    text += audioPort(kLV2OutputPorts[0], false, "out_l", "Left Out") + " ,\n";
    text += audioPort(kLV2OutputPorts[1], false, "out_r", "Right Out") + " .\n";
    return text;
}

} // namespace

// Exits with 0 on success, 1 when the file could not be written and 2 on wrong usage, so a build
// step can tell that the description was not made.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-plugin-turtle <output file>\n";
        return 2;
    }
    // Binary mode keeps each line end a single "\n" on every platform, and truncation clears what
    // an earlier run wrote.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << pluginTurtle();
    // Closing flushes the last buffered text, so it has to come before the check. A failure to
    // open, write or flush leaves the stream in a failed state, and the one test below catches all
    // three.
    out.close();
    if (!out) {
        std::cerr << "write-plugin-turtle: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
