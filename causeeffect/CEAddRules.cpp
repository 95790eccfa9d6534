/*
 * Decides whether an item selected in the main window may join an action, disablement or test-mode
 * cause and effect, and then stores its number in a list. DecideCEAdd looks at the item's letter
 * first, then at its point kind, direction or input function. It returns either an accepted
 * decision, which names the list field, whether the item counts as a cause, and the warning for a
 * repeat, or a refusal text. PlaceListValue takes that list field and the record's bytes and
 * writes only the slot it fills.
 */
#include "causeeffect/CEAddRules.h"

#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/ItemKinds.h"
#include "model/SiteWalk.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VProto.h"
#include "model/VTest.h"

namespace corvex {

namespace {

constexpr const char* AlreadyPresent = "Already present in the Cause and Effect";

// True for the two input functions that make a point a disablement or test-mode input. Such points
// are never action causes.
bool programmed(int32_t function)
{
    return function == DisablementFunctionCode || function == TestModeFunctionCode;
}

// An accepted decision always carries a repeat warning: the shared text unless the caller passes
// its own. Refusal stays empty.
CEAddDecision accept(const CEListField& list, bool cause, const char* duplicate = AlreadyPresent)
{
    CEAddDecision d;
    d.Accepted = true;
    d.List = list;
    d.Cause = cause;
    d.Duplicate = duplicate;
    return d;
}

// A refusal leaves Accepted false and List at its default field, so List then names nothing to
// write into.
CEAddDecision refuse(const char* text)
{
    CEAddDecision d;
    d.Refusal = text;
    return d;
}

bool isPoint(char letter)
{
    return letter == KindLetter::Device || letter == KindLetter::SubDevice;
}

} // namespace

CEAddDecision DecideCEAdd(CEAddHandler handler, const CEAddItem& item)
{
    const char letter = item.Letter;
    // Kinds 2 to 5 count as inputs and kinds 4, 6 and 7 as outputs, so kind 4 is both. A kind-4
    // device can be an action's cause and its effect, while a kind-6 device can only be an effect.
    const bool inputKind = item.Kind >= 2 && item.Kind <= 5;
    const bool outputKind = item.Kind == 4 || item.Kind == 6 || item.Kind == 7;
    switch (handler) {
    case CEAddHandler::ActionInput: {
        constexpr const char* text = "Must be an Action Input to Add it to a Cause and Effect";
        // Loop points are judged by kind and function. The I/O channels and panel I/O points below
        // are judged by direction and function only.
        if (isPoint(letter))
            return inputKind && !programmed(item.Function) ? accept(ActionField::InLoopPoints, true) : refuse(text);
        if (letter == KindLetter::IOChannel)
            return !item.Output && !programmed(item.Function) ? accept(ActionField::InIOChannels, true) : refuse(text);
        if (letter == KindLetter::PanelIOPoint)
            return !item.Output && !programmed(item.Function) ? accept(ActionField::InPanelIO, true) : refuse(text);
        return refuse("Can not Add that to a Cause and Effect");
    }
    case CEAddHandler::ActionOutput: {
        constexpr const char* text = "Must be an Action Output to Add it to a Cause and Effect";
        if (isPoint(letter)) {
            // Pattern-module devices get their own refusal before their kind is looked at, so even
            // an output kind is turned away.
            if (InTypeSet(TypeSet::PatternModule, item.CatalogType))
                return refuse("This device can not be added to cause and effects in this manner.");
            return outputKind ? accept(ActionField::OutLoopPoints, false) : refuse(text);
        }
        if (letter == KindLetter::IOChannel)
            return item.Output ? accept(ActionField::OutIOChannels, false) : refuse(text);
        if (letter == KindLetter::PanelIOPoint)
            return item.Output ? accept(ActionField::OutPanelIO, false) : refuse(text);
        return refuse("Can not Add that to a Cause and Effect");
    }
    // Disablement causes need exactly the disablement function; a plain input of the right kind is
    // refused.
    case CEAddHandler::DisablementInput:
        if (isPoint(letter))
            return inputKind && item.Function == DisablementFunctionCode
                       ? accept(DisableField::InLoopPoints, true)
                       : refuse("Device Must be a Disablement Input to Add it to a Cause and Effect");
        if (letter == KindLetter::IOChannel)
            return !item.Output && item.Function == DisablementFunctionCode
                       ? accept(DisableField::InIOChannels, true)
                       : refuse("I/O Channel Must be a Disablement Input to Add it to a Cause and Effect");
        if (letter == KindLetter::PanelIOPoint)
            return !item.Output && item.Function == DisablementFunctionCode
                       ? accept(DisableField::InPanelIO, true)
                       : refuse("Local I/O item Must be a Disablement Input to Add it to a Cause and Effect");
        return refuse("Can not Add that to a Disablement Cause and Effect");
    case CEAddHandler::DisablementOutput: {
        constexpr const char* text = "Can not Add that to a Disablement Cause and Effect";
        // Only this handler accepts a whole loop.
        if (letter == KindLetter::Loop)
            return accept(DisableField::DisLoops, false);
        if (isPoint(letter)) {
            // An output kind goes to the output list whatever its function, so a kind-4 point
            // always lands in DisLoopOutputs. Any other point goes to the input list unless its
            // function is one of the two programmed ones.
            if (outputKind)
                return accept(DisableField::DisLoopOutputs, false);
            return programmed(item.Function) ? refuse(text) : accept(DisableField::DisLoopInputs, false);
        }
        if (letter == KindLetter::IOChannel) {
            if (programmed(item.Function))
                return refuse(text);
            return accept(item.Output ? DisableField::DisIOOutputs : DisableField::DisIOInputs, false);
        }
        // Panel I/O points are accepted here in either direction and with any function.
        if (letter == KindLetter::PanelIOPoint)
            return accept(DisableField::DisPanelIO, false);
        return refuse(text);
    }
    case CEAddHandler::TestInput:
        if (isPoint(letter))
            return inputKind && item.Function == TestModeFunctionCode
                       ? accept(TestField::InLoopPoints, true, "Device already present in the Test Mode")
                       : refuse("Device Must be a Test Input to Add it to a Cause and Effect");
        if (letter == KindLetter::IOChannel)
            return !item.Output && item.Function == TestModeFunctionCode
                       ? accept(TestField::InIOChannels, true)
                       : refuse("I/O Channel Must be a Test Input to Add it to a Cause and Effect");
        if (letter == KindLetter::PanelIOPoint)
            return !item.Output && item.Function == TestModeFunctionCode
                       ? accept(TestField::InPanelIO, true)
                       : refuse("Local I/O Must be a Test Input to Add it to a Cause and Effect");
        return refuse("Cannot Add that to a Test Cause and Effect");
    }
    // Reached only for a handler value outside the five named ones.
    return refuse("Can not Add that to a Cause and Effect");
}

// A slot holding a negative number is empty. Every usable slot is read before anything is written,
// so a repeat in a later slot is found even when an earlier slot is free. With slots 5, -1, 7, the
// value 7 gives Duplicate and the value 9 goes into slot 1; with no negative slot the result is
// Full.
CEPlaceResult PlaceListValue(RecordBuffer& bytes, const CEListField& list, int64_t value)
{
    const int32_t usable = list.UsableSlots();
    int32_t free = -1;
    for (int32_t slot = 0; slot < usable; ++slot) {
        const int64_t held = ReadIntegerSlot(bytes, list, slot);
        if (held == value)
            return CEPlaceResult::Duplicate;
        if (held < 0 && free < 0)
            free = slot;
    }
    if (free < 0)
        return CEPlaceResult::Full;
    WriteIntegerSlot(bytes, list, free, value);
    return CEPlaceResult::Added;
}

} // namespace corvex
