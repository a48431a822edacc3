/*
 * Turns a report row into the card and chips a list view paints, and draws the titled box that
 * groups part of a report page. The section builds its labels and layout once, in its constructor.
 * Its texts, tinted icon and title colour are set in restyle(), which is handed to the theme
 * binding, while paintEvent() reads the colours afresh at each paint.
 */
#include "ui/reports/report_record.h"

#include "core/localization.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_style.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

RecordCard ReportRecord::card() const {
    RecordCard shown;
    shown.title = title;
    shown.avatarIcon = icon;
    // An empty subtitle adds no line, the same test lineCount() makes: a subtitle and three fields
    // give 4 lines in both.
    if (!subtitle.isEmpty())
        shown.lines.append(RecordCardLine{.text = subtitle});
    for (const Field &field : fields)
        shown.lines.append(RecordCardLine{.text = field.value, .label = field.label});
    return shown;
}

QList<RecordCardBadge> ReportRecord::badges() const { return chips; }

ReportSection::ReportSection(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("reportSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    icon_ = kit::plainLabel(this);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("reportSectionTitle"));
    head->addWidget(icon_);
    head->addWidget(title_, 1);
    layout->addLayout(head);
    for (QWidget *child : params_.children) {
        child->setParent(this);
        layout->addWidget(child);
    }
    kit::bindTheme(this, [this] { restyle(); });
}

void ReportSection::restyle() {
    const ColorScheme &c = kit::colors(this);
    icon_->setPixmap(kit::tinted(params_.icon, 22, c.primary, devicePixelRatioF()));
    icon_->setVisible(!params_.icon.isNull());
    title_->setText(appText(this, params_.title));
    kit::styleLabel(title_, c.onSurface, kit::fontOfSize(17, 700));
    update();
}

void ReportSection::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel in on each side keeps the 1-wide outline inside the widget; on the very edge,
    // half of it would be clipped.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(box, c.surface);
    painter.setPen(QPen(c.outlineVariant, 1));
    painter.drawPath(box);
}
