/*
 * Holds the table of panel number fields that the settings window binds, and checks at compile
 * time that every entry fits a 32-bit integer box.
 */
#include "editors/NodeBoundFields.h"

#include "model/NodeFields.h"

namespace corvex {

namespace {

constexpr NodeBoundField PanelWindowFields[] = {
    {&NodeField::CalibrationHour, NodeBoxPlace::CalibrationTime, "updCalHr"},
    {&NodeField::StandbyHours, NodeBoxPlace::Battery, "cmbStandb"},
    {&NodeField::QuiescentAuxLoad, NodeBoxPlace::Battery, "cmbAux"},
    {&NodeField::AlarmAuxLoad, NodeBoxPlace::Battery, "cmdAuxFire"},
};

// A box holds a 32-bit integer: whole-number fields only, and a time box none below 0.
constexpr bool panelBoxFieldsAreNumbers()
{
    // The static_assert below runs this loop at compile time. A Single-typed or non-number field,
    // or a calibration-time field whose range does not start at 0, stops the build.
    for (const NodeBoundField& bound : PanelWindowFields) {
        const FieldType type = bound.Field->Type;
        if (type == FieldType::Single || !bound.Field->IsNumber())
            return false;
        if (bound.Place == NodeBoxPlace::CalibrationTime && bound.Field->Range.Lo != 0)
            return false;
    }
    return true;
}
static_assert(panelBoxFieldsAreNumbers());

} // namespace

// The span views the static array, so it stays valid for the life of the program.
std::span<const NodeBoundField> NodeWindowFields()
{
    return PanelWindowFields;
}

} // namespace corvex
