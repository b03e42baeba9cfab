#pragma once
#include <QString>

class QTextDocument;

// Replaces every whole-word, case-insensitive occurrence of `texto` by
// `novoTexto`, searching from the start of the document downwards; each
// replacement keeps the formatting of the text it replaces. Returns how many
// were replaced.
int Substitui_Texto(QTextDocument *doc, const QString &texto, const QString &novoTexto);
