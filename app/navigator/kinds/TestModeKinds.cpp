// A test mode 'g' and its Cause 'h' and Effect 'l' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "model/TestFields.h"
#include "model/VTest.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.

// The Cause folder shows the test mode's operator; the Effect folder whether it is audible.
int32_t testCauseImage(Navigator& navigator, int32_t n)
{
    // A missing test entry gives image 0.
    const auto test = navigator.entryAt(navigator.Network().Tests.get(), n);
    return test ? CauseFolderImage(test->GetOperator(), false) : 0;
}

int32_t testEffectImage(Navigator& navigator, int32_t n)
{
    // With no entry the image is 0.
    const auto test = navigator.entryAt(navigator.Network().Tests.get(), n);
    if (!test)
        return 0;
    // Only an Audible value of exactly 1 gives 22; every other value gives 21.
    return test->GetAudible() == 1 ? 22 : 21;
}

} // namespace

// The test entry alone has Delete, notes renaming, palette drop and children. A palette drop
// passes the key's second character to AddNewEntry as the new entry's letter.
extern const KindOperations TestModeOperations;
const KindOperations TestModeOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Tests>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listTestMode(n); },
    .Path = CEEntryPathOf<&TNetwork::Tests>,
    .Delete = DeleteCEEntry,
    .TakeNotesText = RenameEntryFromNotes<&TNetwork::Tests, &TNetwork::FindOtherTestNamed>,
    .Edit = EditCEEntryOf<EntryTable::Test>,
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string&,
                          const std::string&) { context.AddNewEntry(key[1]); },
    .AddChildren = AddFolderChildren<KindLetter::TestCause, KindLetter::TestEffect>,
};

// The Cause folder has no Delete. It shares the entry's Exists, Path and Edit, so it resolves to
// test record n.
extern const KindOperations TestCauseOperations;
const KindOperations TestCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Tests>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listTestCause(n); },
    .NodeImage = testCauseImage,
    .Path = CEEntryPathOf<&TNetwork::Tests>,
    .Edit = EditCEEntryOf<EntryTable::Test>,
};

// The Effect folder has the same shared members; only its image rule differs from the Cause
// folder's.
extern const KindOperations TestEffectOperations;
const KindOperations TestEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Exists = CEEntryExists<&TNetwork::Tests>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listTestEffect(n); },
    .NodeImage = testEffectImage,
    .Path = CEEntryPathOf<&TNetwork::Tests>,
    .Edit = EditCEEntryOf<EntryTable::Test>,
};

} // namespace corvex
