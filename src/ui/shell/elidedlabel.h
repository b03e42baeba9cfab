#pragma once
// A one-line label that gives way in a crowded layout: when its room is
// short it draws its text cut on the right with "…" and shows the whole
// text as its tip. text() stays the whole text.
#include <QLabel>
#include <QPainter>
#include <QStyle>

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget *parent = nullptr, int minimumChars = 12) : QLabel(parent), m_minimumChars(minimumChars)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    QSize minimumSizeHint() const override
    {
        const QSize full = QLabel::minimumSizeHint();
        return {std::min(full.width(), fontMetrics().averageCharWidth() * m_minimumChars), full.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
        setToolTip(shown == text() ? QString() : text());
        style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }

private:
    int m_minimumChars;
};
