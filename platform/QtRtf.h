#pragma once
// Rich text of a QTextDocument as RTF bytes and back.

#include <QByteArray>

class QTextDocument;

namespace corvex {

QByteArray DocumentToRtf(const QTextDocument& document);
void RtfToDocument(const QByteArray& rtf, QTextDocument& document);

} // namespace corvex
