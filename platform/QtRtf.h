#pragma once
// Between the notes editor's document and RTF bytes, over the plain codec in RtfCodec.

#include <QByteArray>

#include "platform/RtfCodec.h"

class QTextDocument;

namespace corvex {

// The document's paragraphs, alignment and character looks as a model, and back.
RtfDocument DocumentToModel(const QTextDocument& document);
void ModelToDocument(const RtfDocument& model, QTextDocument& document);

// The document as RTF bytes.
QByteArray DocumentToRtf(const QTextDocument& document);
// Replaces the document's content. Bytes that are not RTF load as plain text (UTF-8 when
// valid, else Windows-1252).
void RtfToDocument(const QByteArray& bytes, QTextDocument& document);

} // namespace corvex
