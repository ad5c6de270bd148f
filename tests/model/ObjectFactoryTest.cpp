/*
 * Tests the default object factory and how a host replaces it. SetDefault and GetDefault share one
 * process-wide setting, which the fixture resets after each test so that one test's factory does
 * not reach the next. The base factory is expected to create nothing, and its Clone to give a
 * separate factory of the same type.
 */
#include "model/ObjectFactory.h"

#include "kernel/Ptr.h"
#include "kernel/RefRawData.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Vantri;

namespace {

// Puts the built-in default back whatever a test installed.
class ObjectFactoryTest : public ::testing::Test {
protected:
    // Runs even when a failed assertion has ended the test early.
    void TearDown() override { ObjectFactory::SetDefault(nullptr); }
};

// Adds nothing, as the test only needs an object that can be told from the built-in one by its
// address.
class CHostFactory : public ObjectFactory {};

TEST_F(ObjectFactoryTest, TheDefaultIsTheBuiltInInstanceUntilOneIsInstalled) {
    ObjectFactory* const builtIn = ObjectFactory::GetDefault();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(ObjectFactory::GetDefault(), builtIn);
    EXPECT_EQ(typeid(*builtIn), typeid(ObjectFactory));

    CHostFactory host;
    // The setting keeps the address of this local object, so it has to be cleared before the
    // object goes out of scope.
    ObjectFactory::SetDefault(&host);
    EXPECT_EQ(ObjectFactory::GetDefault(), &host);
    ObjectFactory::SetDefault(nullptr);
    // The same address as at the start: passing null brings back the one built-in instance and
    // does not make a new one.
    EXPECT_EQ(ObjectFactory::GetDefault(), builtIn);
}

TEST_F(ObjectFactoryTest, TheBaseMakesNothing) {
    const ObjectFactory& factory = *ObjectFactory::GetDefault();
    const BYTE bytes[] = {0x89, 'P', 'N', 'G'};
    const Kernel::CPtr<Kernel::RefRawData> data(new Kernel::RefRawData(bytes, sizeof bytes));
    const ImageProps image;
    const ObjectProps object;
    EXPECT_EQ(factory.CreateLinkedImage(u"file:///picture.png", image), nullptr);
    EXPECT_EQ(factory.CreateEmbeddedImage(data.get(), image), nullptr);
    EXPECT_EQ(factory.CreateLinkedObject(u"sheet.xlsx", object), nullptr);
    EXPECT_EQ(factory.CreateEmbeddedObject(data.get(), object), nullptr);
    EXPECT_EQ(factory.CreateShape(image), nullptr);
    EXPECT_EQ(factory.CreateLineAtt(50, 0, true, 0x0000FF, ObFactLineStyle::Double), nullptr);

    TableProps table;
    table.m_columnCount = 2;
    table.m_rowCount = 2;
    // Filled by a factory that builds tables. It must stay empty here, although the table asks for
    // 2 by 2 cells.
    std::vector<CVantri*> cells;
    EXPECT_EQ(factory.CreateTableObject(table, cells), nullptr);
    EXPECT_TRUE(cells.empty());
    // The finishing calls have to accept null, since that is what the base's own create calls
    // return.
    factory.FinishTableObject(table, nullptr);

    CVantri* text = nullptr;
    EXPECT_EQ(factory.CreateFrameObject(FrameProps(), text), nullptr);
    EXPECT_EQ(text, nullptr);
    factory.FinishFrameObject(FrameProps(), nullptr);
}

TEST_F(ObjectFactoryTest, CloneAnswersANewBaseFactory) {
    const ObjectFactory& factory = *ObjectFactory::GetDefault();
    const std::unique_ptr<ObjectFactory> clone = factory.Clone();
    ASSERT_NE(clone, nullptr);
    // A different address shows that the clone is not the shared default, which matters because
    // the unique_ptr will delete it.
    EXPECT_NE(clone.get(), &factory);
    const ObjectFactory& made = *clone;
    EXPECT_EQ(typeid(made), typeid(ObjectFactory));
}

} // namespace
