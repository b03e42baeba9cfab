#pragma once
// What the template, configuration and data-packet fuzzers require of any
// input, shared with the test that replays their corpora. Each returns an empty string
// when the input was handled, else what went wrong.
#include "engine/layout.h"
#include "engine/render.h"
#include "engine/template.h"
#include "datapacket.h"
#include "inifile.h"
#include <QByteArray>
#include <QString>

namespace fuzzchecks {

// A template file: read or refused with a TemplateError; what was read
// writes back to text that reads to the same text, lays out without data
// (or fails with an AppError) and a short result writes as a PDF.
inline QString checkTemplate(const QByteArray &bytes)
{
    rpt::Report report;
    try {
        report = rpt::templates::read(QString::fromUtf8(bytes));
    } catch (const rpt::templates::TemplateError &) {
        return {};
    }
    const QString text = rpt::templates::write(report);
    try {
        const rpt::Report back = rpt::templates::read(text);
        if (rpt::templates::write(back) != text)
            return QStringLiteral("writing what was read does not read back the same");
    } catch (const rpt::templates::TemplateError &e) {
        return QStringLiteral("our own text was refused: ") + e.message();
    }
    try {
        rpt::LayoutOptions options;
        options.printedAt = QDateTime(QDate(2017, 3, 31), QTime(10, 0));
        const rpt::Document doc = rpt::layout(report, options);
        if (doc.pageCount() <= 20 && !rpt::pdfBytes(doc).startsWith("%PDF"))
            return QStringLiteral("the PDF writer wrote no PDF");
    } catch (const AppError &) {
    }
    return {};
}

// A configuration file: every key the program reads has one value, without
// line breaks, whatever the case of section and key.
inline QString checkIni(const QByteArray &bytes)
{
    const IniFile ini = IniFile::fromBytes(bytes);
    static const char *const keys[] = {"Ano", "Servidor", "SO_Servidor", "Caminho_Base_Dados", "Diretorio_Servidor",
                                       "DLL", "TERMINAL_SERVICES", "Usuario_Base_Dados", "Senha_Base_Dados",
                                       "Charset_Base_Dados"};
    for (const char *key : keys) {
        const QString v = ini.value(QStringLiteral("VAXO"), QString::fromLatin1(key));
        if (v.contains(u'\n') || v.contains(u'\r'))
            return QStringLiteral("a value holds a line break: ") + QString::fromLatin1(key);
        if (ini.value(QStringLiteral("vaxo"), QString::fromLatin1(key).toLower()) != v)
            return QStringLiteral("the value depends on the case of the key: ") + QString::fromLatin1(key);
    }
    return {};
}

// A data-packet file: read or refused with an AppError; what was read
// writes a packet that reads back with the same fields, the same number of
// rows and the same values present in each row.
inline QString checkDataPacket(const QByteArray &bytes)
{
    datapacket::Packet p;
    try {
        p = datapacket::parse(bytes);
    } catch (const AppError &) {
        return {};
    }
    datapacket::Packet back;
    try {
        back = datapacket::parse(datapacket::serialize(p));
    } catch (const AppError &e) {
        return QStringLiteral("what we wrote does not read: ") + e.message();
    }
    if (back.fields != p.fields || back.rows.size() != p.rows.size())
        return QStringLiteral("the round trip changed the fields or the rows");
    auto present = [](const datapacket::Row &r) {
        int n = 0;
        for (const QVariant &v : r)
            n += v.isValid() ? 1 : 0;
        return n;
    };
    for (qsizetype i = 0; i < p.rows.size(); ++i)
        if (present(back.rows[i]) != present(p.rows[i]))
            return QStringLiteral("the round trip lost values in row %1").arg(i);
    return {};
}

}
