// The autocorrect data files over any bytes: the bytes read as the options file, as a language's
// abbreviations file and as a language's replacement-map file (each into a fresh object, through
// the data files' one reader), each object then written back into a property tree; and the bytes
// read as the archive record of one replacement text.
#include "FuzzSupport.h"

#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectReplacementMap.h"
#include "base/MemFiles.h"
#include "base/Persist.h"
#include "common/ConfigurableFile.h"
#include "kernel/ClassProperty.h"

#include <memory>
#include <vector>

using namespace Vantri;

namespace {

constexpr auto c_language = LanguageCode::Type(2057);

void ReadFile(const std::vector<BYTE>& input, IPropHandler& object) {
    std::vector<BYTE> bytes = input;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    ZKConfigurableFile::LoadObject(file, object);
    Kernel::CClassPropertyNode written(ZKConfigurableFile::c_fork);
    written.SetWantsAllValues(true);
    object.GetProperties(&written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<BYTE> input(data, data + size);

    const std::unique_ptr<CObject> options(AutoCorrectCfgOptions::CreateObject());
    ReadFile(input, *static_cast<AutoCorrectCfgOptions*>(options.get()));

    AbbreviationsDictionary dictionary;
    dictionary.SetCurrentLanguage(c_language);
    ReadFile(input, dictionary);
    if (const Abbreviations* list = dictionary.GetLanguage(c_language))
        for (const auto& [key, spelling] : list->GetAll())
            Fuzz::Require(dictionary.IsAbbreviation(spelling, c_language));

    AutoCorrectReplacementMap map;
    map.SetCurrentLanguage(c_language);
    ReadFile(input, map);

    Fuzz::ReadArchive(data, size, [](CArchive& ar) {
        AtCorrectReplacementText text;
        text.Serialize(ar);
        Kernel::CClassPropertyNode written(u"second");
        text.GetProperties(&written);
    });
    return 0;
}
