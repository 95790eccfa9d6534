#include <gtest/gtest.h>

#include "app/navigator/KindOperations.h"

#include <string>

#include "model/ItemKinds.h"
#include "model/VNetwork.h"

using namespace corvex;

namespace {

std::string nameOf(const ItemKeyKind& kind)
{
    return std::string(1, kind.Letter) + " (" + std::string(kind.Item) + ")";
}

// A tree kind without operations would be selectable but offer no command, position no
// record and list nothing; a row letter of the content list's own is never selected in the
// tree, so operations for it would be dead code.
TEST(KindOperationsTest, EveryTreeKindHasOperationsAndNoListRowKindHas)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        EXPECT_EQ(OperationsOf(kind.Letter, kind.Source), operations) << nameOf(kind);
        if (kind.Source == KeySource::ContentList) {
            EXPECT_EQ(operations, nullptr) << nameOf(kind);
            continue;
        }
        ASSERT_NE(operations, nullptr) << nameOf(kind);
        EXPECT_NE(operations->Commands, nullptr) << nameOf(kind);
    }
    EXPECT_EQ(OperationsOf('\0', KeySource::Navigator), nullptr);
    EXPECT_EQ(OperationsOf('L', KeySource::Navigator), nullptr);
}

// The content list runs a kind's list only once Select has positioned its records (or for a
// kind listed without a record), and a kind whose columns follow its record's detail must say
// what that detail is; a missing piece would silently list nothing or keep stale columns.
TEST(KindOperationsTest, EachListAndColumnRuleCanBeReached)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (!operations)
            continue;
        if (operations->List && !operations->ListWithoutRecord) {
            EXPECT_NE(operations->Select, nullptr) << nameOf(kind);
        }
        if (operations->ListWithoutRecord) {
            EXPECT_EQ(operations->Select, nullptr) << nameOf(kind) << " is listed without a record it positions";
        }
        const bool byDetail = (kind.Traits & KindTrait::ColumnsByDetail) != 0;
        EXPECT_EQ(operations->ColumnDetail != nullptr, byDetail) << nameOf(kind);
    }
}

// Every Select answers false on a project with no tables open, rather than reading a table
// that is not there.
TEST(KindOperationsTest, SelectOnAProjectWithoutTablesPositionsNothing)
{
    TNetwork network;
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (operations && operations->Select) {
            EXPECT_FALSE(operations->Select(network, 0)) << nameOf(kind);
            EXPECT_FALSE(operations->Select(network, 1)) << nameOf(kind);
        }
    }
    EXPECT_FALSE(PanelTablesOpen(network));
}

} // namespace
