// The character classes of the URL grammar of RFC 1738, as small classes without data that
// each answer one question. A class that is the union of others derives from each of them
// (virtually, so that every class has one UrlRule) and answers for all of them.
//
// One departure from the RFC, kept on purpose: the national class holds the broken bar U+00A6
// where the RFC has the vertical line, which is in no class here.
#pragma once

#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class UrlRule {
public:
    virtual ~UrlRule() = default;
    // Every character of the text passes the class's own test; an empty text passes.
    virtual bool Matches(const WCHAR* text, unsigned length) const;
    virtual bool Matches(WCHAR ch) const = 0;
};

// A class that is a fixed set of characters.
class UrlCharSet : public virtual UrlRule {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override;

protected:
    explicit UrlCharSet(const WCHAR* set) : m_set(set) {}

private:
    const WCHAR* m_set;
};

class UrlLoAlpha : public virtual UrlRule {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override { return ch >= u'a' && ch <= u'z'; }
};

class UrlHiAlpha : public virtual UrlRule {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override { return ch >= u'A' && ch <= u'Z'; }
};

class UrlAlpha : public UrlHiAlpha, public UrlLoAlpha {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override { return UrlHiAlpha::Matches(ch) || UrlLoAlpha::Matches(ch); }
};

class UrlDigit : public virtual UrlRule {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override { return ch >= u'0' && ch <= u'9'; }
};

class UrlAlphaDigit : public UrlAlpha, public UrlDigit {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override { return UrlAlpha::Matches(ch) || UrlDigit::Matches(ch); }
};

class UrlSafe : public UrlCharSet {
public:
    UrlSafe() : UrlCharSet(u"$-_.+") {}
};

class UrlExtra : public UrlCharSet {
public:
    UrlExtra() : UrlCharSet(u"!*'(),") {}
};

class UrlNational : public UrlCharSet {
public:
    UrlNational() : UrlCharSet(u"{}\\^~[]`\u00A6") {}
};

class UrlPunctuation : public UrlCharSet {
public:
    UrlPunctuation() : UrlCharSet(u"<>#%\"") {}
};

class UrlReserved : public UrlCharSet {
public:
    UrlReserved() : UrlCharSet(u";/?:@&=") {}
};

class UrlUnreserved : public UrlAlpha, public UrlDigit, public UrlSafe, public UrlExtra {
public:
    using UrlRule::Matches;
    bool Matches(WCHAR ch) const override {
        return UrlAlpha::Matches(ch) || UrlDigit::Matches(ch) || UrlSafe::Matches(ch) || UrlExtra::Matches(ch);
    }
};

// Unreserved characters, escapes ("%" and two hexadecimal digits) and the characters of its own
// additional set.
class UrlUchar : public virtual UrlRule {
public:
    explicit UrlUchar(const CString& additional) : m_additional(additional) {}

    // A "%" must be followed by two hexadecimal digits; the three count as one character.
    bool Matches(const WCHAR* text, unsigned length) const override;
    // One character on its own: an escape never is one.
    bool Matches(WCHAR ch) const override;

private:
    UrlUnreserved m_unreserved;
    CString m_additional;
};

class UrlUserPassword : public UrlUchar {
public:
    UrlUserPassword() : UrlUchar(u";?&=") {}
};

class UrlHSegment : public UrlUchar {
public:
    UrlHSegment() : UrlUchar(u";:?&=") {}
};

} // namespace Vantri
