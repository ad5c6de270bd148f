// What the autocorrect tests stand on: both registry hives in memory, the data folders in a
// fresh temporary folder, and the proofing languages read again from the machine's hive.
#pragma once

#include "autocorrect/ProofReaderLanguages.h"
#include "base/Registry.h"
#include "base/UserFiles.h"
#include "support/TempFolder.h"
#include "win/Locale.h"

#include <gtest/gtest.h>

#include <string>

namespace AutocorrectTest {

using Platform::ScopedThreadLocale;
using Vantri::CString;
using Vantri::ProofReaderLanguages;
using Vantri::ZKAppRegistry;
using Vantri::ZKAppUserFile;
using Vantri::ZKRegistry;

class AutocorrectFixture : public ::testing::Test {
protected:
    AutocorrectFixture() {
        ZKAppRegistry::UseMemory();
        ZKAppUserFile::Instance().SetFolders(m_data.Path(), {m_installed.Path()});
        ProofReaderLanguages::GetInstance().Reload();
    }
    ~AutocorrectFixture() override {
        ZKAppRegistry::UseMemory();
        ZKAppUserFile::Instance().UseEnvironment();
        ProofReaderLanguages::GetInstance().Reload();
    }

    static ZKRegistry& Machine() { return ZKAppRegistry::GetAppMachine(); }
    static ZKRegistry& User() { return ZKAppRegistry::GetAppUser(); }

    // A language under "Languages" in the machine's hive; id 0 leaves out "Id".
    static void AddLanguage(const CString& key, int id) {
        ASSERT_TRUE(Machine().CreateKey(u"Languages\\" + key));
        if (id != 0) {
            ASSERT_TRUE(Machine().Set(u"Languages\\" + key, u"Id", id));
        }
    }
    // The per-user data file of a language under the value ("Abbreviations", "AutoCorrect").
    static void RegisterFile(const CString& key, const CString& value, const CString& path) {
        ASSERT_TRUE(User().Set(u"Languages\\" + key, value, path));
    }
    static void Reload() { ProofReaderLanguages::GetInstance().Reload(); }

    // English names, whatever locale the machine runs in.
    ScopedThreadLocale m_locale{1033};
    TestSupport::TempFolder m_data;
    TestSupport::TempFolder m_installed;
};

} // namespace AutocorrectTest
