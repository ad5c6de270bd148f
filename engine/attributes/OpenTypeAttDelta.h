// COpenTypeAttDelta: a change to the OpenType settings of a run: features to set (a value of 0 or
// less switches a feature off) and a flag that first clears every feature. The one attribute
// class that is a delta: it implements the whole difference protocol.
#pragma once

#include "attributes/Att.h"
#include "attributes/OpenTypeFeatureSetting.h"

namespace Vantri {

class COpenTypeAtt;

class COpenTypeAttDelta : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    COpenTypeAttDelta() = default;
    COpenTypeAttDelta(OpenTypeFeature::Type feature, int value) : m_additions{{feature, value}} {}
    COpenTypeAttDelta& operator=(const COpenTypeAttDelta& other) {
        m_additions = other.m_additions;
        m_unsetAll = other.m_unsetAll;
        return *this;
    }

    // Replaces the feature's addition or inserts one, whatever the value.
    void AddValue(OpenTypeFeature::Type feature, int value);
    // AddValue for each setting in order; into no additions a sorted range is appended as it is.
    void AddValues(const COpenTypeFeatureSetting* first, const COpenTypeFeatureSetting* last);
    void AddValues(const COpenTypeFeatureSettings& settings);
    // Removes every addition and clears every feature first.
    void UnsetAll();
    // Sets the value's settings (when given) after clearing every feature.
    void AddAll(const COpenTypeAtt* value);
    // Adds what turns the old value into the new one; either may be null.
    void AddDifferences(const COpenTypeAtt* newValue, const COpenTypeAtt* oldValue);

    bool IsUnsetAll() const { return m_unsetAll; }
    const COpenTypeFeatureSettings& GetAdditions() const { return m_additions; }

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    virtual bool operator==(const COpenTypeAttDelta& other) const;

    bool IsDelta() const override { return true; }
    int CountSpanDifferences(const CAtt* other, int maximum) const override;
    const CAtt* GetSpanDifferences(const CAtt* other) const override;
    // A new immutable COpenTypeAtt; a current value of another class counts as none.
    const CAtt* ApplyDifferences(const CAtt* current) const override;
    const CAtt* AddTo(const CAtt* held) const override;
    bool WouldChange(const CAtt* current) const override;

    COpenTypeAttDelta* GetMutable() const { return new COpenTypeAttDelta(*this); }
    CIsImmutable* BaseGetMutable() const override { return GetMutable(); }

    // Schema 10, exactly; the base part; the additions, put in order after loading; the flag.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    COpenTypeAttDelta(const COpenTypeAttDelta& other)
        : CAtt(other), m_additions(other.m_additions), m_unsetAll(other.m_unsetAll) {}
    ~COpenTypeAttDelta() override;

private:
    // The addition's value for the feature, 0 when there is none.
    int GetAddedValue(OpenTypeFeature::Type feature) const;

    COpenTypeFeatureSettings m_additions;
    bool m_unsetAll = false;
};

} // namespace Vantri
