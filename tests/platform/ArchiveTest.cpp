/*
 * Checks the archive's stream format byte for byte and then its behaviour on loading, closing and
 * damaged input. Most tests either write through Store, which returns the bytes of a closed
 * in-memory archive, or feed literal bytes to a Loader, and many do both in turn. Failures go
 * through ArchiveCause, which turns an archive exception into its cause number. The object tests
 * share a fixture that registers the test classes, since a stream names its classes by text, and
 * that puts the global load hook back afterwards. Live-object counters in two of those classes
 * show whether a failed load left anything behind.
 */
#include "win/Archive.h"
#include "win/Exception.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Platform;

namespace {

using Bytes = std::vector<BYTE>;

// The left side is taken by value, so a chain such as header + fields + tail keeps appending to
// one temporary and leaves the named constants unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives the letters alone, with no terminator and no length. The record's length WORD has to be
// spelled out in front of it by the caller.
Bytes Ascii(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// ---- persistent test classes ---------------------------------------------------------------

class CPoint : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Both constructors count up and the destructor counts down, so s_live is the number of CPoint
    // objects in existence, those on the stack included. Copying is deleted because an implicit
    // copy would be destroyed without having been counted.
    CPoint() { ++s_live; }
    CPoint(LONG x_, WORD y_) : x(x_), y(y_) { ++s_live; }
    CPoint(const CPoint&) = delete;
    ~CPoint() override { --s_live; }

    // Both branches must keep the same order, as the stream carries no field names. The result is
    // six bytes, four for x and then two for y, which is what c_pointFields spells out.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << x << y;
        else
            ar >> x >> y;
    }

    LONG x = 0;
    WORD y = 0;
    static inline int s_live = 0;
};
constinit const CRuntimeClass CPoint::s_runtimeClass = MakeRuntimeClass<CPoint, CObject>("ArchiveTest::CPoint", 1);

class CVersioned : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Loading asks for the schema twice on purpose: the first call gives the number found in the
    // stream, the second gives UINT(-1), because the archive hands it out once per object. Storing
    // writes only the value, since the class record already holds the schema.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
            return;
        }
        schemaSeen = ar.GetObjectSchema();
        schemaAgain = ar.GetObjectSchema();
        ar >> value;
    }

    BYTE value = 0;
    UINT schemaSeen = 0;
    UINT schemaAgain = 0;
};
// The flag lets records with a schema other than 3 load. It does not reach the stream: a stored
// class record has the plain WORD 0x0003.
constinit const CRuntimeClass CVersioned::s_runtimeClass =
    MakeRuntimeClass<CVersioned, CObject>("ArchiveTest::CVersioned", 3 | VERSIONABLE_SCHEMA);

class CShape : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    // Being pure virtual, this keeps the class from being instantiated. It is registered all the
    // same, so a stream that names it is found by name and must still be refused with badClass.
    virtual int Sides() const = 0;
};
constinit const CRuntimeClass CShape::s_runtimeClass = MakeRuntimeClass<CShape, CObject>("ArchiveTest::CShape", 1);

// Refers to another object, which it does not own (so cycles can be written).
class CNode : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Storing next may come back to a node that is already being written. That ends only because
    // the archive gives an object its index before calling its Serialize, so the second visit
    // writes a short reference instead of recursing.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << tag << next;
        else
            ar >> tag >> next;
    }

    BYTE tag = 0;
    CObject* next = nullptr;
};
constinit const CRuntimeClass CNode::s_runtimeClass = MakeRuntimeClass<CNode, CObject>("ArchiveTest::CNode", 1);

// Owns the object it holds, so a chain of them nests as deep as the stream says.
class CNest : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CNest() { ++s_live; }
    CNest(const CNest&) = delete;
    ~CNest() override { --s_live; }

    // An empty inner is written as the null object, which is what ends the chain. On loading, each
    // level reads the next one inside its own Serialize, so stream depth becomes call depth. If
    // the inner read throws, inner stays empty and whatever was built is freed by its owner.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << inner.get();
        else
            inner.reset(ar.ReadObject(&s_runtimeClass));
    }

    std::unique_ptr<CObject> inner;
    static inline int s_live = 0;
};
constinit const CRuntimeClass CNest::s_runtimeClass = MakeRuntimeClass<CNest, CObject>("ArchiveTest::CNest", 1);

// ---- helpers ---------------------------------------------------------------------------------

template <class Writer>
Bytes Store(Writer&& write) {
    CMemFile file;
    // The buffer is a small 128 bytes, so that moderately sized payloads already have to pass
    // through it more than once.
    CArchive ar(&file, CArchive::store, 128);
    write(ar);
    // Closing comes before GetData because bytes may still sit in the archive's buffer. Without it
    // a short write would yield an empty result.
    ar.Close();
    const auto data = file.GetData();
    return Bytes(data.begin(), data.end());
}

// A loading archive over a copy of the bytes.
struct Loader {
    // The member order matters: file is built on data's storage and ar on file's address, so they
    // must be declared in this sequence. Destruction runs the other way, and the archive goes
    // while its file and the bytes still exist.
    explicit Loader(Bytes bytes) : data(std::move(bytes)), file(data.data(), UINT(data.size())), ar(&file, CArchive::load, 128) {}
    Bytes data;
    CMemFile file;
    CArchive ar;
};

// Gives the cause of a CArchiveException, or -1 if the action finishes normally. Exceptions of
// other types pass through and fail the test by themselves.
template <class Action>
int ArchiveCause(Action&& action) {
    try {
        action();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// A class record as it first appears: the new-class tag 0xFFFF, the schema WORD 1, the name length
// 0x13, which is 19, and then the 19 letters of the name without a terminator.
const Bytes c_pointHeader = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x13, 0x00} + Ascii("ArchiveTest::CPoint");
const Bytes c_pointFields = {0x04, 0x03, 0x02, 0x01, 0x06, 0x05};  // x 0x01020304, y 0x0506

class ArchiveObjectTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the same classes are registered repeatedly. The
    // CPoint counter is zeroed here so that a test can compare it with an exact number.
    void SetUp() override {
        RegisterRuntimeClass(CPoint::s_runtimeClass);
        RegisterRuntimeClass(CVersioned::s_runtimeClass);
        RegisterRuntimeClass(CShape::s_runtimeClass);
        RegisterRuntimeClass(CNode::s_runtimeClass);
        RegisterRuntimeClass(CNest::s_runtimeClass);
        CPoint::s_live = 0;
    }
    // The engine's start installed a hook of its own, which the other tests keep.
    void TearDown() override { SetArchiveLoadHook(m_startHook); }

    // Initialised when the fixture object is constructed, which is before SetUp and the test body,
    // so it holds the hook that was in force before the test installed its own.
    const ArchiveLoadHook m_startHook = GetArchiveLoadHook();
};

// ---- scalars and raw bytes -------------------------------------------------------------------

TEST(ArchiveScalarTest, EveryWidthIsLittleEndian) {
    const Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE(0x01) << 'A' << static_cast<signed char>(-2) << WORD(0x0203) << SHORT(-2) << DWORD(0x04050607)
           << LONG(-2) << LONGLONG(-2) << ULONGLONG(0x0102030405060708ull) << 1.0f << 1.0 << WCHAR(0x20AC) << true
           << false;
    });
    // The 47 bytes are the sizes of the fourteen values added up, so there is no padding and no
    // type mark between them. For example WORD 0x0203 gives 03 02, and WCHAR 0x20AC gives AC 20.
    const Bytes expected = {0x01, 0x41, 0xFE, 0x03, 0x02, 0xFE, 0xFF, 0x07, 0x06, 0x05, 0x04, 0xFE, 0xFF, 0xFF,
                            0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04,
                            0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0,
                            0x3F, 0xAC, 0x20, 0x01, 0x00};
    EXPECT_EQ(bytes, expected);

    Loader in(bytes);
    BYTE b = 0;
    char c = 0;
    signed char sc = 0;
    WORD w = 0;
    SHORT s = 0;
    DWORD dw = 0;
    LONG l = 0;
    LONGLONG ll = 0;
    ULONGLONG ull = 0;
    float f = 0;
    double d = 0;
    WCHAR wc = 0;
    // u starts as true and t as false, so each has to be changed by the read for the checks below
    // to pass.
    bool t = false, u = true;
    in.ar >> b >> c >> sc >> w >> s >> dw >> l >> ll >> ull >> f >> d >> wc >> t >> u;
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(sc, -2);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(dw, 0x04050607u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ll, -2);
    EXPECT_EQ(ull, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(wc, 0x20AC);
    EXPECT_TRUE(t);
    EXPECT_FALSE(u);
}

TEST(ArchiveScalarTest, AnyNonZeroByteReadsAsTrue) {
    Loader in({0x02});
    bool value = false;
    in.ar >> value;
    EXPECT_TRUE(value);
}

// Read reports how much it got: of three bytes, 2 come first, then 1 of the 8 asked for, then 0.
// An extraction has no way to report a partial value, so a LONG that finds three of its four bytes
// throws.
TEST(ArchiveScalarTest, ShortDataThrowsEndOfFileForTypedReadsOnly) {
    Loader in({0x01, 0x02, 0x03});
    BYTE raw[8] = {};
    EXPECT_EQ(in.ar.Read(raw, 2), 2u);
    EXPECT_EQ(in.ar.Read(raw, 8), 1u);
    EXPECT_EQ(in.ar.Read(raw, 8), 0u);

    Loader truncated({0x01, 0x02, 0x03});
    LONG value = 0;
    EXPECT_EQ(ArchiveCause([&] { truncated.ar >> value; }), CArchiveException::endOfFile);
}

// 1000 bytes are seven buffers of 128 and 104 more, so both full and partial buffers occur. The
// pattern repeats only after 256 bytes, so a block of 128 that was dropped or doubled would show
// up.
TEST(ArchiveScalarTest, LargeWritesCrossTheBuffer) {
    Bytes payload(1000);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = BYTE(i * 7);
    const Bytes bytes = Store([&](CArchive& ar) { ar.Write(payload.data(), UINT(payload.size())); });
    EXPECT_EQ(bytes, payload);
    Loader in(bytes);
    Bytes back(payload.size());
    EXPECT_EQ(in.ar.Read(back.data(), UINT(back.size())), back.size());
    EXPECT_EQ(back, payload);
}

// ---- modes, flush, close -----------------------------------------------------------------------

TEST(ArchiveModeTest, WrongDirectionAndUseAfterCloseThrow) {
    // Covers three separate refusals: extracting from a storing archive, inserting after Close,
    // when GetFile has become null, and inserting into a loading archive. Each has its own cause.
    CMemFile file;
    CArchive store(&file, CArchive::store);
    EXPECT_TRUE(store.IsStoring());
    BYTE b = 0;
    EXPECT_EQ(ArchiveCause([&] { store >> b; }), CArchiveException::writeOnly);
    store.Close();
    EXPECT_EQ(store.GetFile(), nullptr);
    EXPECT_EQ(ArchiveCause([&] { store << b; }), CArchiveException::genericException);

    Loader in({0x01});
    EXPECT_TRUE(in.ar.IsLoading());
    EXPECT_EQ(ArchiveCause([&] { in.ar << b; }), CArchiveException::readOnly);
}

// Extracting four bytes makes the archive read further ahead in the file. Flush moves the file
// position back to 4, the first byte not yet consumed, so the next extraction starts with 05 and
// gives 0x08070605.
TEST(ArchiveModeTest, LoadingFlushGivesBackTheBytesReadAhead) {
    Loader in({1, 2, 3, 4, 5, 6, 7, 8});
    DWORD value = 0;
    in.ar >> value;
    EXPECT_FALSE(in.ar.IsBufferEmpty());
    in.ar.Flush();
    EXPECT_EQ(in.file.GetPosition(), 4u);
    in.ar >> value;
    EXPECT_EQ(value, 0x08070605u);
    in.ar.Close();
    EXPECT_EQ(in.file.GetPosition(), 8u);
}

// The four bytes of the first DWORD stay in the buffer, and the file length stays 0, until Flush.
// The second DWORD is written out by the destructor at the closing brace, which is why the file is
// declared outside the block.
TEST(ArchiveModeTest, StoringBytesReachTheFileOnFlushAndOnDestruction) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(1);
        EXPECT_EQ(file.GetLength(), 0u);
        ar.Flush();
        EXPECT_EQ(file.GetLength(), 4u);
        ar << DWORD(2);
    }
    EXPECT_EQ(file.GetLength(), 8u);
}

TEST(ArchiveModeTest, CloseActionsRunOnceLatestFirst) {
    // Declared before the archive, so it still exists when the archive's destructor runs; the
    // actions hold a reference to it.
    std::vector<int> order;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.AtClose([&] { order.push_back(1); });
    ar.AtClose([&] { order.push_back(2); });
    ar.Close();
    ar.Close();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    ar.AtClose([&] { order.push_back(3); });  // already closed: at once
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

// The latest action runs first and throws, yet the earlier one still runs. Close holds the error
// back until the list is done, which is why order has both entries although an exception came out.
TEST(ArchiveModeTest, CloseReportsAFailingActionAfterRunningTheOthers) {
    std::vector<int> order;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.AtClose([&] { order.push_back(1); });
    ar.AtClose([&] {
        order.push_back(2);
        throw std::runtime_error("close action");
    });
    EXPECT_THROW(ar.Close(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(ArchiveModeTest, AbortAndDestructionRunActionsAndSwallowTheirErrors) {
    std::vector<int> order;
    CMemFile file;
    {
        // This archive is never closed explicitly. Its destructor runs both actions and must keep
        // the exception to itself, as one escaping from a destructor would end the program.
        CArchive ar(&file, CArchive::store);
        ar.AtClose([&] { order.push_back(1); });
        ar.AtClose([&] {
            order.push_back(2);
            throw std::runtime_error("close action");
        });
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    CArchive aborted(&file, CArchive::store);
    aborted << BYTE(9);
    aborted.AtClose([&] { order.push_back(3); });
    // Taken while the byte 9 is still waiting in the buffer. Abort runs the close actions but
    // drops that byte, so the length must be the same afterwards.
    const ULONGLONG length = file.GetLength();
    EXPECT_NO_THROW(aborted.Abort());
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(file.GetLength(), length);  // nothing flushed
}

// ---- strings ---------------------------------------------------------------------------------

struct StringLengthCase {
    // The length counts characters, not bytes. The prefix holds the bytes that come before the
    // first character, including the FF FE FF marker for wide strings.
    std::size_t length;
    Bytes prefix;
};

// The lengths sit on both sides of each change of form. Up to 254 one byte is enough; from 255 an
// FF is followed by a WORD; from 65534 a WORD FFFF is followed by a DWORD. So 70000, which is
// 0x11170, ends in 70 11 01 00.
const StringLengthCase c_wideLengths[] = {
    {0, {0xFF, 0xFE, 0xFF, 0x00}},
    {1, {0xFF, 0xFE, 0xFF, 0x01}},
    {254, {0xFF, 0xFE, 0xFF, 0xFE}},
    {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
    {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
    {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
};

TEST(ArchiveStringTest, WideStringsCarryMfcsLengthForms) {
    for (const StringLengthCase& c : c_wideLengths) {
        SCOPED_TRACE(c.length);
        std::u16string text(c.length, u'\0');
        // The first character needs both of its bytes, so a swapped byte order or a narrowed
        // string would be noticed. The rest cycle through the alphabet, which makes the second one
        // 'b'.
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = i == 0 ? u'\x20AC' : char16_t(u'a' + i % 26);
        const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.prefix.size())), c.prefix);
        // The four bytes looked at belong to the first two characters, so shorter strings have to
        // be left out.
        if (c.length > 1) {
            EXPECT_EQ(bytes[c.prefix.size()], 0xAC);
            EXPECT_EQ(bytes[c.prefix.size() + 1], 0x20);
            EXPECT_EQ(bytes[c.prefix.size() + 2], 'b');
            EXPECT_EQ(bytes[c.prefix.size() + 3], 0x00);
        }
        Loader in(bytes);
        // Starts with text in it, so that the empty string also proves that reading replaces the
        // old contents.
        CString back(u"stale");
        in.ar >> back;
        EXPECT_EQ(back.str(), text);
    }
}

// Without the marker FF FE FF the length 3 counts single bytes. The byte 0x80 is the euro sign in
// the Windows-1252 code page, so it becomes U+20AC and not U+0080.
TEST(ArchiveStringTest, NarrowStringsReadThroughTheAnsiCodePage) {
    Loader in({0x03, 'a', 0x80, 'b'});
    CString text;
    in.ar >> text;
    EXPECT_EQ(text.str(), u"a\u20ACb");
}

// Only the length goes through the archive here, so the loader can hold the prefix alone. A
// charSize of 1 on reading confirms that none of these forms was taken for the wide marker.
TEST(ArchiveStringTest, NarrowLengthFormsAreWrittenAsMfcDoes) {
    const StringLengthCase cases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},  // a WORD 0xFFFE would be the Unicode marker
    };
    for (const StringLengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(Store([&](CArchive& ar) { AfxWriteStringLength(ar, c.length, false); }), c.prefix);
        Loader in(c.prefix);
        int charSize = 0;
        EXPECT_EQ(AfxReadStringLength(in.ar, charSize), c.length);
        EXPECT_EQ(charSize, 1);
    }
}

// The bytes are read in stages: FF and the WORD FFFE mark wide characters, then a fresh length
// begins with FF, which announces the WORD 0x1234. The marker itself is not part of the length.
TEST(ArchiveStringTest, ReadStringLengthTellsTheCharacterSize) {
    Loader in({0xFF, 0xFE, 0xFF, 0xFF, 0x34, 0x12});
    int charSize = 0;
    EXPECT_EQ(AfxReadStringLength(in.ar, charSize), 0x1234u);
    EXPECT_EQ(charSize, 2);
}

// The last case claims 0xFFFFFFFF characters and supplies none. It too must end in endOfFile, so a
// reader may not let the claimed length fail as an allocation before it notices that the data has
// run out.
TEST(ArchiveStringTest, TruncatedStringsThrowEndOfFile) {
    const Bytes cases[] = {
        {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 'b', 0x00},  // two of three units
        {0xFF, 0xFE, 0xFF, 0x05, 'a'},                    // half a unit
        {0x04, 'a', 'b'},                                 // narrow
        {0xFF, 0xFE},                                     // inside the marker
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},       // a huge length and no data
    };
    for (const Bytes& bytes : cases) {
        Loader in(bytes);
        CString text;
        EXPECT_EQ(ArchiveCause([&] { in.ar >> text; }), CArchiveException::endOfFile);
    }
}

// ---- objects: the bytes ----------------------------------------------------------------------

TEST_F(ArchiveObjectTest, NullObjectIsTwoZeroBytes) {
    EXPECT_EQ(Store([](CArchive& ar) { ar << static_cast<const CObject*>(nullptr); }), (Bytes{0x00, 0x00}));
    Loader in({0x00, 0x00});
    CPoint sentinel;
    // Points at a real object first, so the check shows that reading the null record sets the
    // pointer and does not merely leave it alone.
    CObject* object = &sentinel;
    in.ar >> object;
    EXPECT_EQ(object, nullptr);
}

// Objects are told apart by address: p1 and p2 have equal fields, yet p2 gets a full record of its
// own. Its tag 0x8001 is class index 1 with the high bit set, while the later 4, 3 and 2 without
// that bit refer to objects.
TEST_F(ArchiveObjectTest, ClassesObjectsAndMappedObjectsShareOneIndexCounter) {
    CPoint p1(0x01020304, 0x0506), p2(0x01020304, 0x0506), extra;
    const Bytes bytes = Store([&](CArchive& ar) {
        ar << &p1;            // class 1, object 2
        ar.MapObject(&extra);  // 3
        ar << &p2;            // known class, object 4
        ar << &p2 << &extra << &p1;
    });
    const Bytes expected = c_pointHeader + c_pointFields + Bytes{0x01, 0x80} + c_pointFields +
                           Bytes{0x04, 0x00, 0x03, 0x00, 0x02, 0x00};
    EXPECT_EQ(bytes, expected);

    Loader in(bytes);
    CPoint readerExtra;
    CPoint* a = nullptr;
    CPoint* b = nullptr;
    in.ar >> a;
    // The reader has to map its object at the same point as the writer did. Left out or moved, the
    // second point would get index 3 instead of 4 and the references that follow would no longer
    // fit.
    in.ar.MapObject(&readerExtra);
    in.ar >> b;
    std::unique_ptr<CPoint> ownA(a), ownB(b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->x, 0x01020304);
    EXPECT_EQ(a->y, 0x0506);
    // The reads from here on return pointers already handed out, so nothing new is owned; ownA,
    // ownB and the stack keep the objects.
    EXPECT_EQ(in.ar.ReadObject(nullptr), b);
    EXPECT_EQ(in.ar.ReadObject(nullptr), &readerExtra);
    EXPECT_EQ(in.ar.ReadObject(RuntimeClassOf<CPoint>()), a);
}

TEST_F(ArchiveObjectTest, ObjectIsMappedBeforeItsSerializeRuns) {
    CNode a, b;
    a.tag = 0xA1;
    b.tag = 0xB2;
    a.next = &b;
    b.next = &a;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &a; });
    // Node a is class 1 and object 2. After its tag A1 comes b, with the known class as 0x8001 and
    // the tag B2, and b's pointer back to a is just the reference 02 00.
    const Bytes expected = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x12, 0x00} + Ascii("ArchiveTest::CNode") +
                           Bytes{0xA1, 0x01, 0x80, 0xB2, 0x02, 0x00};
    EXPECT_EQ(bytes, expected);

    Loader in(bytes);
    CNode* first = nullptr;
    in.ar >> first;
    ASSERT_NE(first, nullptr);
    std::unique_ptr<CNode> ownFirst(first);
    auto* second = DynamicDownCast<CNode>(first->next);
    ASSERT_NE(second, nullptr);
    // Nodes do not delete what next points to, so each of the two needs an owner here, and the
    // cycle causes no double deletion.
    std::unique_ptr<CNode> ownSecond(second);
    EXPECT_EQ(first->tag, 0xA1);
    EXPECT_EQ(second->tag, 0xB2);
    EXPECT_EQ(second->next, first);
}

// A WORD tag has 15 bits for the index, and 0x7FFF itself serves as the escape, so 0x7FFE is the
// last index that fits. Beyond it a DWORD follows, whose top bit marks a class: class 0x7FFF is
// written as FF 7F and then 0x80007FFF, object 0x8000 as FF 7F and then 0x00008000.
TEST_F(ArchiveObjectTest, IndexesFrom7FFFTakeTheEscapeTag) {
    constexpr std::size_t mappedCount = 0x7FFE;  // indexes 1 to 0x7FFE
    auto mapped = std::make_unique<CPoint[]>(mappedCount);
    CPoint a(1, 2), b(3, 4);
    const Bytes bytes = Store([&](CArchive& ar) {
        for (std::size_t i = 0; i < mappedCount; ++i)
            ar.MapObject(&mapped[i]);
        ar << &a;  // class 0x7FFF, object 0x8000
        ar << &b;  // object 0x8001
        ar << &a << &mapped[mappedCount - 1];
    });
    const Bytes expected = c_pointHeader + Bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0x00} +
                           Bytes{0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80} + Bytes{0x03, 0x00, 0x00, 0x00, 0x04, 0x00} +
                           Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00} + Bytes{0xFE, 0x7F};
    EXPECT_EQ(bytes, expected);

    Loader in(bytes);
    auto readerMapped = std::make_unique<CPoint[]>(mappedCount);
    for (std::size_t i = 0; i < mappedCount; ++i)
        in.ar.MapObject(&readerMapped[i]);
    // These two are new objects and need owners. The two reads at the end return known ones, so
    // they are only compared.
    std::unique_ptr<CObject> readA(in.ar.ReadObject(nullptr));
    std::unique_ptr<CObject> readB(in.ar.ReadObject(nullptr));
    ASSERT_NE(DynamicDownCast<CPoint>(readB.get()), nullptr);
    EXPECT_EQ(DynamicDownCast<CPoint>(readB.get())->x, 3);
    EXPECT_EQ(in.ar.ReadObject(nullptr), readA.get());
    EXPECT_EQ(in.ar.ReadObject(nullptr), &readerMapped[mappedCount - 1]);
}

TEST_F(ArchiveObjectTest, ClassRecordsStandAlone) {
    const Bytes bytes = Store([](CArchive& ar) {
        ar.WriteClass(RuntimeClassOf<CPoint>());
        ar.WriteClass(RuntimeClassOf<CPoint>());
    });
    EXPECT_EQ(bytes, c_pointHeader + Bytes({0x01, 0x80}));
    Loader in(bytes);
    EXPECT_EQ(in.ar.ReadClass(), RuntimeClassOf<CPoint>());
    UINT schema = 0;
    // The second record is only the index 0x8001, yet the schema still comes back as 1, so the
    // archive remembers it together with the class.
    EXPECT_EQ(in.ar.ReadClass(RuntimeClassOf<CObject>(), &schema), RuntimeClassOf<CPoint>());
    EXPECT_EQ(schema, 1u);

    // The point takes indexes 1 and 2. The tag 0x8002 then asks for a class at an index that holds
    // an object, and 0x0002 is an object tag where a class is expected. The first failure has
    // consumed its two bytes, so the second call sees the other tag.
    Loader objectFirst(c_pointHeader + c_pointFields + Bytes({0x02, 0x80, 0x02, 0x00}));
    std::unique_ptr<CObject> point(objectFirst.ar.ReadObject(nullptr));
    EXPECT_EQ(ArchiveCause([&] { objectFirst.ar.ReadClass(RuntimeClassOf<CObject>()); }), CArchiveException::badIndex);
    EXPECT_EQ(ArchiveCause([&] { objectFirst.ar.ReadClass(); }), CArchiveException::badIndex);  // an object record
}

// Deriving from CObject is not enough to be stored, as the memory file shows. The refusal comes as
// badClass on the writing side, before a record could be made that no reader would accept.
TEST_F(ArchiveObjectTest, ClassesThatCannotBeStoredAreRefusedWhenWriting) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(ArchiveCause([&] { ar.WriteClass(RuntimeClassOf<CObject>()); }), CArchiveException::badClass);
    CMemFile notSerializable;
    EXPECT_EQ(ArchiveCause([&] { ar << &notSerializable; }), CArchiveException::badClass);
}

// ---- objects: schemas ------------------------------------------------------------------------

TEST_F(ArchiveObjectTest, VersionableClassLoadsAnotherSchemaAndTellsItOnce) {
    const Bytes header = Bytes{0xFF, 0xFF, 0x02, 0x00, 0x17, 0x00} + Ascii("ArchiveTest::CVersioned");
    // The class record says schema 2, while the class itself is at 3. The second object has only a
    // class index in front of it, but it must be told schema 2 as well, and again just once.
    Loader in(header + Bytes{0x2A} + Bytes{0x01, 0x80, 0x2B});
    std::unique_ptr<CObject> first(in.ar.ReadObject(RuntimeClassOf<CVersioned>()));
    std::unique_ptr<CObject> second(in.ar.ReadObject(RuntimeClassOf<CVersioned>()));
    for (CObject* object : {first.get(), second.get()}) {
        auto* v = DynamicDownCast<CVersioned>(object);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->schemaSeen, 2u);
        EXPECT_EQ(v->schemaAgain, UINT(-1));
    }
    EXPECT_EQ(DynamicDownCast<CVersioned>(second.get())->value, 0x2B);

    CVersioned written;
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &written; }),
              Bytes({0xFF, 0xFF, 0x03, 0x00, 0x17, 0x00}) + Ascii("ArchiveTest::CVersioned") + Bytes({0x00}));
}

// CPoint lacks the versionable flag, so a 2 where the class has 1 stops the load. The message text
// travels in the exception's file name field, so both are compared, and the counter shows that no
// point was left over.
TEST_F(ArchiveObjectTest, OtherSchemaOfAFixedClassIsUnknownSchema) {
    Loader in(Bytes{0xFF, 0xFF, 0x02, 0x00, 0x13, 0x00} + Ascii("ArchiveTest::CPoint") + c_pointFields);
    try {
        in.ar.ReadObject(nullptr);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        EXPECT_EQ(e.m_strFileName, u"Unknown schema");
        EXPECT_EQ(e.GetErrorText(), u"Unknown schema");
    }
    EXPECT_EQ(CPoint::s_live, 0);
}

// ---- objects: damage -------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    Bytes bytes;
    int cause;
};

// The cases based on a valid point read it successfully first and fail on the tag after it. In the
// name of 64 letters, all 64 are present, so the length is what gets refused and not a lack of
// data.
TEST_F(ArchiveObjectTest, DamagedObjectRecordsThrowTheirCause) {
    const Bytes point = c_pointHeader + c_pointFields;  // class 1, object 2
    const DamageCase cases[] = {
        {"unknown class", Bytes{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00} + Ascii("Nope!"), CArchiveException::badClass},
        {"empty class name", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, CArchiveException::badClass},
        {"name of 64", Bytes{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00} + Bytes(64, 'A'), CArchiveException::badClass},
        {"abstract class", Bytes{0xFF, 0xFF, 0x01, 0x00, 0x13, 0x00} + Ascii("ArchiveTest::CShape"),
         CArchiveException::badClass},
        {"not serializable", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00} + Ascii("CObject"), CArchiveException::badClass},
        {"unmapped object", {0x05, 0x00}, CArchiveException::badIndex},
        {"unmapped big object", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
        {"unmapped class", {0x05, 0x80}, CArchiveException::badIndex},
        {"class index 0", {0x00, 0x80}, CArchiveException::badIndex},
        {"class index names an object", point + Bytes{0x02, 0x80}, CArchiveException::badIndex},
        {"object index names a class", point + Bytes{0x01, 0x00}, CArchiveException::badIndex},
        {"truncated tag", {0xFF}, CArchiveException::endOfFile},
        {"truncated class name", Bytes{0xFF, 0xFF, 0x01, 0x00, 0x13, 0x00} + Ascii("ArchiveTest"),
         CArchiveException::endOfFile},
        {"truncated object", c_pointHeader + Bytes{0x04, 0x03, 0x02}, CArchiveException::endOfFile},
        {"truncated big tag", {0xFF, 0x7F, 0x02}, CArchiveException::endOfFile},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loader in(c.bytes);
        std::vector<std::unique_ptr<CObject>> read;
        const int cause = ArchiveCause([&] {
            // Has no exit of its own: an exception ends it, at the latest when the data runs out.
            // Objects read before the failure collect in the vector as owned pointers.
            for (;;)
                read.emplace_back(in.ar.ReadObject(nullptr));
        });
        EXPECT_EQ(cause, c.cause);
        // The points that loaded properly must go first; only then does a count of zero say
        // something about the one that failed.
        read.clear();
        EXPECT_EQ(CPoint::s_live, 0);  // a failed object is deleted
    }
}

// A record of `depth` nested objects: the class once, then its index, then the null end.
Bytes NestedRecord(int depth) {
    Bytes bytes = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x12, 0x00} + Ascii("ArchiveTest::CNest");
    for (int i = 1; i < depth; ++i)
        bytes = bytes + Bytes{0x01, 0x80};
    return bytes + Bytes{0x00, 0x00};
}

TEST_F(ArchiveObjectTest, ObjectsNestAtMost128Deep) {
    {
        // The block destroys the whole chain before the next part begins, so the counter is back
        // at zero for the checks that follow. The null record at the bottom does not count as a
        // level.
        Loader in(NestedRecord(CArchive::c_maxObjectDepth));
        std::unique_ptr<CObject> read(in.ar.ReadObject(nullptr));
        EXPECT_EQ(CNest::s_live, CArchive::c_maxObjectDepth);
    }
    for (int depth : {CArchive::c_maxObjectDepth + 1, 200}) {
        Loader in(NestedRecord(depth));
        // The read is expected to throw, so the delete matters only if a chain is returned after
        // all. The count of zero then shows that every level built before the refusal was freed.
        EXPECT_EQ(ArchiveCause([&] { delete in.ar.ReadObject(nullptr); }), CArchiveException::genericException);
        EXPECT_EQ(CNest::s_live, 0);
    }
}

// A caller of ReadNewObject can always take ownership of the result, because a reference to an
// object that was already handed out is refused as badClass. Null is still accepted, as it owns
// nothing.
TEST_F(ArchiveObjectTest, ANewObjectReadRefusesBackReferences) {
    const Bytes twice = c_pointHeader + c_pointFields + Bytes{0x02, 0x00};  // the point, then a reference to it
    Loader in(twice);
    std::unique_ptr<CObject> point(in.ar.ReadNewObject(nullptr));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(ArchiveCause([&] { in.ar.ReadNewObject(nullptr); }), CArchiveException::badClass);

    Loader null(Bytes{0x00, 0x00});
    EXPECT_EQ(null.ar.ReadNewObject(nullptr), nullptr);
}

// The class is checked on both paths: in the first archive while a new record is read, in the
// second when the reference 02 00 leads to a point that had already been loaded.
TEST_F(ArchiveObjectTest, ObjectOfAnotherClassThanRequiredIsBadClass) {
    CPoint p;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &p << &p; });
    Loader fresh(bytes);
    EXPECT_EQ(ArchiveCause([&] { fresh.ar.ReadObject(RuntimeClassOf<CVersioned>()); }), CArchiveException::badClass);

    Loader known(bytes);
    std::unique_ptr<CObject> first(known.ar.ReadObject(RuntimeClassOf<CPoint>()));
    EXPECT_EQ(ArchiveCause([&] { known.ar.ReadObject(RuntimeClassOf<CVersioned>()); }), CArchiveException::badClass);
}

// The name is set on the archive, not on the file, before the read fails on the unmapped index 5.
// It has to turn up in the text of the exception, caught here by its base class.
TEST_F(ArchiveObjectTest, ArchiveExceptionsNameTheFile) {
    Loader in({0x05, 0x00});
    in.ar.m_strFileName = u"/data/doc.vnt";
    try {
        in.ar.ReadObject(nullptr);
        FAIL() << "no exception";
    } catch (const CException& e) {
        EXPECT_NE(std::string(e.what()).find("/data/doc.vnt"), std::string::npos);
    }
}

// ---- the load hook ---------------------------------------------------------------------------

std::vector<CObject*> g_hooked;
// Returning true tells the archive that the hook now answers for the object, so a failed load
// leaves it alive. False, as in OnlyWatch, leaves the deletion to the archive.
bool TakeCharge(CArchive&, CObject* object) {
    g_hooked.push_back(object);
    return true;
}
bool OnlyWatch(CArchive&, CObject* object) {
    g_hooked.push_back(object);
    return false;
}

TEST_F(ArchiveObjectTest, HookSeesEachNewObjectAndMayTakeChargeOfIt) {
    // Ends after two of the four bytes of x, so the point is created and shown to the hook before
    // its Serialize fails. The same bytes give a live count of 0 with one hook and 1 with the
    // other.
    const Bytes truncated = c_pointHeader + Bytes{0x04, 0x03};

    g_hooked.clear();
    SetArchiveLoadHook(&OnlyWatch);
    EXPECT_EQ(GetArchiveLoadHook(), &OnlyWatch);
    Loader watched(truncated);
    EXPECT_EQ(ArchiveCause([&] { watched.ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
    EXPECT_EQ(g_hooked.size(), 1u);
    EXPECT_EQ(CPoint::s_live, 0);

    g_hooked.clear();
    SetArchiveLoadHook(&TakeCharge);
    Loader taken(truncated);
    EXPECT_EQ(ArchiveCause([&] { taken.ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
    ASSERT_EQ(g_hooked.size(), 1u);
    EXPECT_EQ(CPoint::s_live, 1);
    // The archive left the object to the hook, so the test has to delete it.
    delete g_hooked.front();
    g_hooked.clear();
}

TEST_F(ArchiveObjectTest, HookRunsBeforeSerialize) {
    // Static because the hook is a plain function pointer: the lambda may not capture, but it can
    // use a static variable. The value outlives the test, so it is reset before each run.
    static bool sawFreshObject;
    sawFreshObject = false;
    SetArchiveLoadHook([](CArchive&, CObject* object) {
        auto* point = DynamicDownCast<CPoint>(object);
        // The stream holds 0x01020304 for x, so a zero at this moment means that the fields have
        // not been read yet.
        sawFreshObject = point != nullptr && point->x == 0;
        return false;
    });
    Loader in(c_pointHeader + c_pointFields);
    std::unique_ptr<CObject> object(in.ar.ReadObject(nullptr));
    EXPECT_TRUE(sawFreshObject);
}

// ---- exceptions ------------------------------------------------------------------------------

TEST(ArchiveExceptionTest, ErrorMessageKeepsMfcsShape) {
    const CArchiveException e(CArchiveException::endOfFile, u"/tmp/file.bin");
    const CString text = e.GetErrorText();
    EXPECT_NE(text.Find(u"/tmp/file.bin"), -1);
    EXPECT_EQ(std::string(e.what()), text.ToUtf8());

    WCHAR buffer[10];
    // The filler makes sure that a terminator found later was written by the call. Ten places hold
    // nine characters of the text and the closing null, hence the comparison with the first nine.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    UINT help = 7;
    EXPECT_EQ(e.GetErrorMessage(buffer, 10, &help), TRUE);
    EXPECT_EQ(std::u16string_view(buffer), text.view().substr(0, 9));
    EXPECT_EQ(help, 0u);

    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // With a size of 0 there is no room even for the terminator, so the call reports FALSE and
    // must leave the buffer as it was.
    EXPECT_EQ(e.GetErrorMessage(buffer, 0), FALSE);
    EXPECT_EQ(buffer[0], u'#');
}

// The wording is the same whether or not a text comes with the exception, so callers can rely on
// it for this cause.
TEST(ArchiveExceptionTest, BadSchemaReadsUnknownSchema) {
    EXPECT_EQ(CArchiveException(CArchiveException::badSchema).GetErrorText(), u"Unknown schema");
    EXPECT_EQ(CArchiveException(CArchiveException::badSchema, u"Unknown schema").GetErrorText(), u"Unknown schema");
}

// Both ways of catching have to work: by the CException base, where the runtime class still tells
// an archive error from a file error, and by std::exception for code that knows nothing of these
// classes.
TEST(ArchiveExceptionTest, CaughtAsCExceptionAndAsStdException) {
    try {
        AfxThrowArchiveException(CArchiveException::badIndex);
    } catch (const CException& e) {
        EXPECT_TRUE(e.IsKindOf(RuntimeClassOf<CArchiveException>()));
        EXPECT_TRUE(e.IsKindOf(RuntimeClassOf<CObject>()));
        EXPECT_FALSE(e.IsKindOf(RuntimeClassOf<CFileException>()));
    }
    EXPECT_THROW(AfxThrowMemoryException(), std::exception);
}

} // namespace
