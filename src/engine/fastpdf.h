#pragma once
// Direct PDF output for documents of text, rules and boxes (see fastpdf.cpp).
#include "pagemodel.h"
#include <QByteArray>
#include <vector>

namespace rpt::fastpdf {
// True when every item of the document can be written directly.
bool supports(const Document &doc);
// Empty when a text holds a character the face lacks (use Qt's writer then).
QByteArray write(const std::vector<const Document *> &docs, const QString &creator);
}
