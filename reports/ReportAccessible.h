#pragma once
// The report as a screen reader reads it: its words, without the marks the page's layout keeps
// between table cells (the toolkit's own text interface hands those private characters over
// as they are). Lines and cells read as the page shows them, one per line.

class QTextBrowser;

namespace corvex {

// Makes the browser read as a report; call before anything asks for its accessible interface.
void ReadAsReport(QTextBrowser& browser);

} // namespace corvex
