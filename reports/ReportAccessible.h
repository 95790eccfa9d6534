#pragma once
// The report as a screen reader reads it: its words, without the marks the page's layout keeps
// between table cells (the toolkit's own text interface hands those private characters over
// as they are). A line is a paragraph between the tables or a table's row whole, read with all
// its letters; Down and Up move the caret a line heard at a time. Its structure too:
// the page's tables as tables (rows, columns, header cells as column headers, a section's title
// as the caption) and the words between them as paragraphs, in page order; the tables that
// only lay the page out read as what they hold. The parts are listed when first asked for
// after the page changes, a table's cells made when asked for.

class QTextBrowser;

namespace corvex {

// Makes the browser read as a report (and its Down and Up move by the lines heard); call before
// anything asks for its accessible interface.
void ReadAsReport(QTextBrowser& browser);

} // namespace corvex
