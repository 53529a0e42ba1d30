#pragma once

#include <QWidget>

class QEvent;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QResizeEvent;

namespace korvel {

// The help window: a fixed help text under a header with the product name and two links, one to
// the maker's site and one to the maker's mail address. The main window shows it at every press
// of its Help button; Escape or the close box only hides it. What it shows is made when it is
// first shown.
//
// Start-up creates it beside the main window and hands both to the application's hidden window
// (ApplicationWindow), which keeps the two together without putting either above the other; it
// works on its own as well.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Makes the window visible, brings it to the front and activates it; when it is already
    // open it is only brought to the front. Centred on the desktop the first time only; nothing
    // inside is reset, and the help text gets the focus.
    void showAndRaise();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void closeOnEscape(const QKeyEvent* event);
    void passFocusOn();
    void openSite();
    void writeMail();

    void makeContent();
    void fitHeaderLine();

    QPlainTextEdit* helpText_ = nullptr;
    QPlainTextEdit* headerText_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* mailLink_ = nullptr;
    QLabel* siteLink_ = nullptr;
    bool shownBefore_ = false;
};

} // namespace korvel
