/*
 * Holds the fixed list of offered languages, pairing each label with its service identifier.
 */
#include "OVBasePackage/Transcription/Language.h"

namespace OVBasePackage {

const std::vector<Language>& Language::all() {
    // Built on the first call, and only once even if several threads arrive together; later calls
    // return a reference to the same vector without copying it.
    static const std::vector<Language> languages = {
        {"Global English", "en"},
        {"Australian English", "en_au"},
        {"British English", "en_uk"},
        {"US English", "en_us"},
        {"Chinese", "zh"},
        {"Dutch", "nl"},
        {"Finnish", "fi"},
        {"French", "fr"},
        {"German", "de"},
        {"Hindi", "hi"},
        {"Italian", "it"},
        {"Japanese", "ja"},
        {"Korean", "ko"},
        {"Polish", "pl"},
        {"Portuguese", "pt"},
        {"Russian", "ru"},
        {"Spanish", "es"},
        {"Turkish", "tr"},
        {"Ukrainian", "uk"},
        {"Vietnamese", "vi"},
    };
    return languages;
}

} // namespace OVBasePackage
