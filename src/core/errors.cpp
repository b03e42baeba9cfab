/*
 * Strict integer parsing that throws ConversionError, and a check of Firebird status codes for a
 * lost connection.
 */
#include "errors.h"

int toIntStrict(const QString &text)
{
    bool ok = false;
    // Blanks around the number are ignored, and the error quotes the text as it was given.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

// True when any of the error's codes equals one in the list.
bool FirebirdError::connectionLost() const
{
    // isc_network_error, isc_net_read_err, isc_net_write_err,
    // isc_lost_db_connection, isc_conn_lost, isc_att_shutdown, isc_shutdown
    static const long lost[] = {335544721L, 335544726L, 335544727L, 335544741L, 335544648L, 335544856L, 335544528L};
    for (const long c : m_gdsCodes)
        for (const long l : lost)
            if (c == l)
                return true;
    return false;
}
