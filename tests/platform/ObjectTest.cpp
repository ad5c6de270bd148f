/*
 * Checks the records that describe classes at run time: finding them by name, creating objects
 * from them, and testing and casting an object along its chain of bases. Each test class has one
 * static record, returned by its GetRuntimeClass, and a class is identified by the address of that
 * record. Lookup and creation by name need the record registered first, which the fixture does;
 * kind tests, casts and schema queries read the records directly. Registered records stay for
 * later tests.
 */
#include "win/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Platform;

namespace {

// Abstract through Legs, so it can be registered and found but has no object to create.
class CAnimal : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    virtual int Legs() const = 0;
};
// With constinit the record is complete before any code runs, so its use cannot depend on the
// order in which files are initialized. The name is a plain string that need not match the C++
// name.
constinit const CRuntimeClass CAnimal::s_runtimeClass = MakeRuntimeClass<CAnimal, CObject>("ObjectTest::CAnimal", 1);

class CDog : public CAnimal {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    int Legs() const override { return 4; }
};
// The schema number 10 and the versionable flag share one value; GetStoredSchema returns the 10
// without the flag.
constinit const CRuntimeClass CDog::s_runtimeClass =
    MakeRuntimeClass<CDog, CAnimal>("ObjectTest::CDog", 10 | VERSIONABLE_SCHEMA);

class CBird : public CAnimal {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    // With no default constructor, this class cannot be created from its name alone.
    explicit CBird(int wings) : m_wings(wings) {}
    int Legs() const override { return 2; }
    int m_wings;
};
constinit const CRuntimeClass CBird::s_runtimeClass = MakeRuntimeClass<CBird, CAnimal>("ObjectTest::CBird", 1);

// A second class claiming the dog's name.
class CImpostor : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
};
// Name and schema equal the dog's, so those two alone could not tell the records apart.
constinit const CRuntimeClass CImpostor::s_runtimeClass =
    MakeRuntimeClass<CImpostor, CObject>("ObjectTest::CDog", 10 | VERSIONABLE_SCHEMA);

class RuntimeClassTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the same records are registered again and again.
    // That works only because registering a record twice does no harm. The free function and the
    // Register method lead to the same registry.
    void SetUp() override {
        RegisterRuntimeClass(CAnimal::s_runtimeClass);
        RegisterRuntimeClass(CDog::s_runtimeClass);
        CBird::s_runtimeClass.Register();
    }
};

TEST_F(RuntimeClassTest, RegisteredClassesAreFoundByName) {
    EXPECT_EQ(CRuntimeClass::FromName("ObjectTest::CDog"), RuntimeClassOf<CDog>());
    // The view covers 16 characters and ends before the X, so the lookup must respect the length
    // and not read on to the terminator.
    EXPECT_EQ(CRuntimeClass::FromName(std::string_view("ObjectTest::CDogX", 16)), RuntimeClassOf<CDog>());
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RuntimeClassOf<CObject>());
    // The impostor's record carries the dog's name, so its C++ name leads nowhere.
    EXPECT_EQ(CRuntimeClass::FromName("ObjectTest::CImpostor"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("objecttest::cdog"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(RuntimeClassTest, RegistrationIsIdempotentAndRefusesAnotherClassUnderAName) {
    EXPECT_NO_THROW(RegisterRuntimeClass(CDog::s_runtimeClass));
    EXPECT_THROW(RegisterRuntimeClass(CImpostor::s_runtimeClass), std::logic_error);
    // The refused registration must not have replaced the dog's record.
    EXPECT_EQ(CRuntimeClass::FromName("ObjectTest::CDog"), RuntimeClassOf<CDog>());
}

TEST_F(RuntimeClassTest, NamesAnArchiveCannotHoldAreRefused) {
    // The record points into this string, so both are static and last as long as the registry may
    // refer to them. The length is one more than allowed: the longest name that passes, checked at
    // the end, has MAX_CLASS_NAME_LENGTH - 1 characters.
    static const std::string longName(MAX_CLASS_NAME_LENGTH, 'A');
    static const CRuntimeClass tooLong{longName.c_str(), 1, &CObject::s_runtimeClass, nullptr};
    static const CRuntimeClass empty{"", 1, &CObject::s_runtimeClass, nullptr};
    static const CRuntimeClass control{"Bad\nName", 1, &CObject::s_runtimeClass, nullptr};
    for (const CRuntimeClass* c : {&tooLong, &empty, &control})
        EXPECT_THROW(RegisterRuntimeClass(*c), std::logic_error);
    EXPECT_EQ(CRuntimeClass::FromName(longName), nullptr);
    EXPECT_TRUE(IsStorableClassName("class Vantri::CColumn"));
    EXPECT_TRUE(IsStorableClassName(std::string(MAX_CLASS_NAME_LENGTH - 1, 'A')));
}

TEST_F(RuntimeClassTest, TheRegisteredClassesComeInNameOrder) {
    const std::vector<const CRuntimeClass*> classes = GetRegisteredClasses();
    // Gives the position of a record in the list, or the end if it is not there.
    const auto at = [&](const CRuntimeClass* c) { return std::find(classes.begin(), classes.end(), c); };
    ASSERT_NE(at(RuntimeClassOf<CObject>()), classes.end());
    // "ObjectTest::CAnimal" < "ObjectTest::CBird" < "ObjectTest::CDog"
    ASSERT_NE(at(RuntimeClassOf<CDog>()), classes.end());
    // A missing animal or bird would also fail here, because its position would be the end, which
    // is not less than any other.
    EXPECT_LT(at(RuntimeClassOf<CAnimal>()), at(RuntimeClassOf<CBird>()));
    EXPECT_LT(at(RuntimeClassOf<CBird>()), at(RuntimeClassOf<CDog>()));
    EXPECT_EQ(at(RuntimeClassOf<CImpostor>()), classes.end());
}

TEST_F(RuntimeClassTest, CreationByNameOnlyForConcreteDefaultConstructibleClasses) {
    // The caller owns the new object, so the pointer goes straight into a unique_ptr.
    std::unique_ptr<CObject> dog(CreateObjectByName("ObjectTest::CDog"));
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->GetRuntimeClass(), RuntimeClassOf<CDog>());
    // Null is the answer for an abstract class, for one without a default constructor, for CObject
    // itself and for an unknown name; nothing is thrown.
    EXPECT_EQ(CreateObjectByName("ObjectTest::CAnimal"), nullptr);
    EXPECT_EQ(CreateObjectByName("ObjectTest::CBird"), nullptr);
    EXPECT_EQ(CreateObjectByName("CObject"), nullptr);
    EXPECT_EQ(CreateObjectByName("ObjectTest::CCat"), nullptr);
}

TEST(ObjectTest, KindOfFollowsTheBaseChain) {
    CDog dog;
    EXPECT_TRUE(dog.IsKindOf(RuntimeClassOf<CDog>()));
    EXPECT_TRUE(dog.IsKindOf(RuntimeClassOf<CAnimal>()));
    EXPECT_TRUE(dog.IsKindOf(RuntimeClassOf<CObject>()));
    EXPECT_FALSE(dog.IsKindOf(RuntimeClassOf<CBird>()));
    // The relation runs from derived to base only, so an animal is not a kind of dog.
    EXPECT_FALSE(RuntimeClassOf<CAnimal>()->IsDerivedFrom(RuntimeClassOf<CDog>()));
    EXPECT_FALSE(dog.IsKindOf(nullptr));
}

TEST(ObjectTest, DynamicDownCastAnswersNullForAnotherKind) {
    CDog dog;
    CBird bird(2);
    CObject* asObject = &dog;
    const CObject* asConst = &bird;
    EXPECT_EQ(DynamicDownCast<CDog>(asObject), &dog);
    EXPECT_EQ(DynamicDownCast<CAnimal>(asObject), &dog);
    EXPECT_EQ(DynamicDownCast<CBird>(asObject), nullptr);
    // A cast from a pointer to const works as well and finds the same object.
    EXPECT_EQ(DynamicDownCast<CBird>(asConst), &bird);
    EXPECT_EQ(DynamicDownCast<CDog>(static_cast<CObject*>(nullptr)), nullptr);
    // The cast may stop at a class between CObject and the object's own; the virtual call still
    // reaches the dog's 4.
    EXPECT_EQ(StaticDownCast<CAnimal>(asObject)->Legs(), 4);
}

TEST(ObjectTest, SchemaFlagsAndSerializability) {
    EXPECT_TRUE(RuntimeClassOf<CDog>()->IsVersionable());
    EXPECT_EQ(RuntimeClassOf<CDog>()->GetStoredSchema(), 10u);
    EXPECT_FALSE(RuntimeClassOf<CBird>()->IsVersionable());
    EXPECT_TRUE(CDog().IsSerializable());
    // Being serializable is not inherited from the root: the dog has it, CObject does not.
    EXPECT_FALSE(RuntimeClassOf<CObject>()->IsSerializable());
}

} // namespace
