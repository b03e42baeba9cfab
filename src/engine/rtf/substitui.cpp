#include "substitui.h"
#include <QTextCursor>
#include <QTextDocument>

int Substitui_Texto(QTextDocument *doc, const QString &texto, const QString &novoTexto)
{
    if (!doc || texto.isEmpty())
        return 0;
    int count = 0;
    QTextCursor cur(doc);
    cur.movePosition(QTextCursor::Start);
    cur.beginEditBlock();
    for (;;) {
        const QTextCursor found = doc->find(texto, cur, QTextDocument::FindWholeWords);
        if (found.isNull())
            break;
        cur = found;
        // The search goes on after the new text, so a value containing the
        // placeholder cannot loop.
        const QTextCharFormat fmt = cur.charFormat();
        cur.insertText(novoTexto, fmt);
        ++count;
    }
    cur.endEditBlock();
    return count;
}
