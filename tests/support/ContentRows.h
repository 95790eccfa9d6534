#pragma once
// Content-list rows and columns as text lines, for comparing a whole list in one expectation.

#include <string>
#include <vector>

#include "app/navigator/ContentList.h"

namespace corvex::testing {

// One line per row: key | caption | image | cells joined by ';'.
inline std::vector<std::string> RowLines(const ContentView& view)
{
    std::vector<std::string> out;
    for (const ContentRow& row : view.Rows) {
        std::string line = row.Key + " | " + row.Caption + " | " + std::to_string(row.ImageIndex) + " |";
        for (std::size_t i = 0; i < row.Cells.size(); ++i)
            line += (i ? ";" : " ") + row.Cells[i];
        out.push_back(line);
    }
    return out;
}

// "Caption/width" per column; empty when the refresh kept the columns.
inline std::vector<std::string> ColumnLines(const ContentView& view)
{
    std::vector<std::string> out;
    if (view.Columns)
        for (const ContentColumn& c : *view.Columns)
            out.push_back(c.Caption + "/" + std::to_string(c.Width));
    return out;
}

inline std::vector<std::string> Captions(const ContentView& view)
{
    std::vector<std::string> out;
    for (const ContentRow& row : view.Rows)
        out.push_back(row.Caption);
    return out;
}

} // namespace corvex::testing
