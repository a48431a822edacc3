#pragma once

class QFont;
class QLabel;
class QString;
class QWidget;

namespace kit {
// A form's error line: `text` in the error colour and `font`, the line hidden while there is none. A
// new text is announced to assistive technology while `page` is on screen.
void showFormError(QLabel *line, const QString &text, const QFont &font, const QWidget *page);
} // namespace kit
