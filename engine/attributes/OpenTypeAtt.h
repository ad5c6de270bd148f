// COpenTypeAtt: the OpenType features a run of text switches on, each with its value (above 0),
// the object of the character slot OpenType. Its changes are COpenTypeAttDelta objects, through
// which a character delta switches single features on and off.
#pragma once

#include "attributes/Att.h"
#include "attributes/OpenTypeFeatureSetting.h"

namespace Vantri {

class COpenTypeAttDelta;

class COpenTypeAtt : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    COpenTypeAtt() = default;
    COpenTypeAtt& operator=(const COpenTypeAtt& other) {
        m_settings = other.m_settings;
        return *this;
    }

    // The feature's value, or defaultValue when it has none.
    int GetValue(OpenTypeFeature::Type feature, int defaultValue) const;
    bool IsEnabled(OpenTypeFeature::Type feature) const;
    bool IsAnyEnabled() const { return !m_settings.empty(); }

    // A value above 0 sets the feature; any other value removes it.
    void SetValue(OpenTypeFeature::Type feature, int value);
    // SetValue for each setting in order; into an empty list a sorted range is appended as it is.
    void SetValues(const COpenTypeFeatureSetting* first, const COpenTypeFeatureSetting* last);
    void SetValues(const COpenTypeFeatureSettings& settings);
    void UnsetAll() { m_settings.clear(); }

    const COpenTypeFeatureSettings& GetSettings() const { return m_settings; }
    COpenTypeFeatureSettings::const_iterator begin() const { return m_settings.begin(); }
    COpenTypeFeatureSettings::const_iterator end() const { return m_settings.end(); }
    int size() const { return int(m_settings.size()); }

    DWORD GetHash() const override { return GetSettingsHash(m_settings); }
    bool operator==(const CAtt& other) const override;
    virtual bool operator==(const COpenTypeAtt& other) const;

    // A new immutable delta that turns the old value (none, or any other class, counting as
    // empty) into this one.
    const CAtt* GetDifferences(const CAtt* oldValue) const override;
    // A new immutable delta that clears every feature and sets this value's.
    const CAtt* GetAllDelta() const override;

    COpenTypeAtt* GetMutable() const { return new COpenTypeAtt(*this); }
    CIsImmutable* BaseGetMutable() const override { return GetMutable(); }

    // Schema 10, exactly; the base part; the settings, put in order after loading.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    COpenTypeAtt(const COpenTypeAtt& other) : CAtt(other), m_settings(other.m_settings) {}
    ~COpenTypeAtt() override;

private:
    COpenTypeFeatureSettings::iterator Find(OpenTypeFeature::Type feature);
    COpenTypeFeatureSettings::const_iterator Find(OpenTypeFeature::Type feature) const;

    COpenTypeFeatureSettings m_settings;
};

} // namespace Vantri
