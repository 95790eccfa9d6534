#pragma once
// What the device editor asks of the where-used search it is given. The search works on the
// navigator's selection and lives with it, above the editors; the program hands its command to
// the editor through this.

namespace corvex {

class EditorWhereUsed {
public:
    virtual ~EditorWhereUsed() = default;
    // True: the next search shows its report; false: a silent check for the editor.
    virtual void SetShowWhereUsedReport(bool show) = 0;
    // Searches the selected item; true when at least one entry uses it.
    virtual bool ShowWhereUsed() = 0;
    // Sets the report flag and runs the search.
    virtual void RunWhereUsed(bool show) = 0;
};

} // namespace corvex
