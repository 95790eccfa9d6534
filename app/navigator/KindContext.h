#pragma once
// What a kind's operations (KindOperations.h) ask of the commands that do the work. The
// operations decide, per kind, which piece of work a command comes to; the units that own the
// dialogs, the tree and the content list (the delete command, ...) do it. The main window
// hands each unit to the operations as the interface here, so the kinds need nothing above
// the navigator.
//
// Delete and Edit share a few general pieces (KindWork): the network, a question, a message, an
// input box, the tree made again, the content list refreshed, the project marked modified and
// a write that failed said. A kind's own file does its work with those, so a new kind's Delete
// or Edit needs no new piece here; only work that owns a window of its own (the panel settings,
// the device editor, the usage report a device's delete continues from) is a piece of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ItemKinds.h"

namespace corvex {

class TNetwork;
enum class MessageKind;

// What every unit running a kind's Delete or Edit offers. Texts are stored text (8-bit, "\r" a
// line break).
class KindWork {
public:
    // The open project's network (the operations run only while a project is open).
    virtual TNetwork& Network() = 0;
    // A question: true for Yes. A message of that kind.
    virtual bool Ask(const std::string& question) = 0;
    virtual void Tell(MessageKind kind, const std::string& text) = 0;
    // A line of text the user types, starting from text; no value when cancelled. A character
    // the panels cannot show is refused in the box.
    virtual std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                               const std::string& text) = 0;
    // The tree made again from the network (a node's caption or children changed); the content
    // list made again for the selection.
    virtual void RebuildTree() = 0;
    virtual void RefreshList() = 0;
    // The project has changed; a record could not be written (the project as it was).
    virtual void MarkModified() = 0;
    virtual void ShowWriteError() = 0;

protected:
    ~KindWork() = default;
};

// The delete command's pieces of work (app/items/DeleteCommands) beside the general ones: a
// kind's Delete asks the user where it must and keeps the tree and the content list in step with
// what it removed.
class DeleteContext : public KindWork {
public:
    // The node the command acts on taken out of the tree (nothing when it is not there).
    virtual void RemoveNode() = 0;
    // The cause-and-effect entries changed: Add to Cause and Effect's menus and the summary made
    // again.
    virtual void EntriesChanged() = 0;
    // A report of the entries that keep an item from going, with only Close to press.
    virtual void ShowBlockingUses(const std::string& header, const std::vector<std::string>& lines) = 0;
    // A panel and everything on it; a loop device and its points; an I/O module and its
    // channels (out of every cause and effect first). Each may continue from its usage report.
    virtual void DeletePanel(int32_t panel) = 0;
    virtual void DeleteDevice(int32_t device) = 0;
    virtual void DeleteIOModule(int32_t module) = 0;
    // The point the content list shows taken out of the entry a where-used row (rowLetter)
    // names; the selected row of an entry's cause or effect list taken out of that list.
    virtual void RemoveUsingEntry(char rowLetter, int32_t record) = 0;
    virtual void RemoveSelectedListRow() = 0;

protected:
    ~DeleteContext() = default;
};

// The where-used search's pieces (app/navigator/WhereUsed) for an item whose uses are those of
// its parts rather than of its own key.
class WhereUsedParts {
public:
    // Every point of the loop device, each under its sub-address.
    virtual void SearchDevicePoints(int32_t device) = 0;
    // Every channel of the I/O module with that number (the module's own number), each under its
    // channel number, below the module's header.
    virtual void SearchModuleChannels(int32_t moduleNumber) = 0;

protected:
    ~WhereUsedParts() = default;
};

// What the item palette offers while a node is selected (app/items/Palette): the entries an item
// of the kind may have added to it. A number that is no record number (n < 0) offers nothing.
class PaletteOfferContext {
public:
    // The panels a site may take; the modem and I/O modules panel n may take; the devices loop
    // n's protocol carries; the base sounders device n may carry; the new cause-and-effect
    // entries.
    virtual void OfferPanels() = 0;
    virtual void OfferPanelItems(int32_t panel) = 0;
    virtual void OfferLoopDevices(int32_t loop) = 0;
    virtual void OfferBaseSounders(int32_t device) = 0;
    virtual void OfferNewEntries() = 0;

protected:
    ~PaletteOfferContext() = default;
};

// The adding command's pieces of work for an entry of the palette (a key "!" + the letter of the
// kind it adds ...) dropped on a node or added by a double click (app/items/AddCommands):
// targetKey and targetIndex name the node dropped on (empty: the selection).
class PaletteDropContext {
public:
    virtual void AddPanel(const std::string& key, bool vireo, bool option) = 0;
    virtual void AddIOModule(const std::string& key, const std::string& targetKey, const std::string& targetIndex) = 0;
    virtual void AddModem(const std::string& key, const std::string& targetKey, const std::string& targetIndex) = 0;
    virtual bool PlaceDevice(const std::string& key, const std::string& targetKey, const std::string& targetIndex,
                             int32_t count) = 0;
    virtual void AddRepeaterFromPalette(const std::string& key, const std::string& targetKey,
                                        const std::string& targetIndex) = 0;
    // A new cause-and-effect entry of the letter's kind, through its wizard.
    virtual void AddNewEntry(char letter) = 0;

protected:
    ~PaletteDropContext() = default;
};

// The device and loop operations' pieces of work (app/items/LoopCommands): Copy and Move of a
// device on its loop, and of a loop's devices onto another loop. Each asks the user where it
// must, and keeps the tree and the content list in step.
class LoopDeviceContext {
public:
    // The device copied to the next free address of its loop, or to the one the user picks.
    virtual void CopyDevice(int32_t device, bool nextFreeAddress) = 0;
    // The device moved to another address of its loop, picked by the user (Change Address).
    virtual void ChangeAddress(int32_t device) = 0;
    // Every device of the loop moved or copied onto the empty loop target; deleted after asking.
    virtual void MoveLoopDevices(int32_t loop, int32_t target) = 0;
    virtual void CopyLoopDevices(int32_t loop, int32_t target) = 0;
    virtual void ClearLoop(int32_t loop) = 0;

protected:
    ~LoopDeviceContext() = default;
};

// The editors the edit dispatcher opens (app/editing/EditCommands, and through its window the
// I/O module editor and the cause-and-effect wizards). key is the item's key, record the number
// the dispatcher took from it or from ownerKey (as the kind's record source says), ownerKey the
// key of the tree node that stands for the item's owner. Each editor writes the item back after
// OK and keeps the navigator and the content list in step. A kind whose editing is a question or
// an input box does it in its own file with the general pieces (KindWork).
class EditContext : public KindWork {
public:
    virtual void EditSite() = 0;
    virtual void EditPanel(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    virtual void EditPanelIO(int32_t panel) = 0;
    virtual void EditModem(int32_t panel) = 0;
    virtual void EditRepeater(const std::string& key, const std::string& ownerKey) = 0;
    virtual void EditIOModule(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    virtual void EditIOChannel(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    virtual void EditPanelIOPoint(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    virtual void EditLoopDevice(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    virtual void EditSubDevice(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    // The wizard of the entries of that table, on the page the key's letter stands for; the
    // cause-and-effect summary.
    virtual void EditCEEntry(EntryTable wizard, const std::string& key, int32_t record) = 0;
    virtual void EditCESummary() = 0;

protected:
    ~EditContext() = default;
};

} // namespace corvex
