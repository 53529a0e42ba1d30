#pragma once

#include <QPointer>
#include <QWidget>

class QEvent;

namespace korvel {

class HelpWindow;
class MainWindow;

// The application's own window: never shown, it holds the program's two windows and keeps them
// together as one application on the desktop without putting either above the other.
// - Neither window is owned by (Windows) or transient for (X11) the other: such a window always
//   stays above its owner. So the help window may lie behind the main window; Help brings it to
//   the front, and a click, the taskbar entry or Alt+Tab brings the main window in front again.
// - One taskbar entry, the main window's. On Windows both windows are children of this window,
//   so its native window owns them, as a program's windows there are owned by its application
//   window, and the main window asks for the entry. On X11 they have no parent (Qt would make
//   them transient for this window, which is never mapped), and the help window asks to be left
//   off the taskbar.
// - Minimising the main window takes the help window off the screen too, and restoring the main
//   window brings it back if it was on the screen. Window systems do that for owned and transient
//   windows only, so it is done here.
class ApplicationWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationWindow)
public:
    ApplicationWindow();
    // The help window goes first, then the main window.
    ~ApplicationWindow() override;

    // The parent to create the two windows with: this window on Windows, none elsewhere.
    QWidget* parentForWindows();
    // Takes charge of the two windows, created with ParentForWindows() as their parent, and
    // destroys them in the end. Call before either is shown.
    void hold(MainWindow* main, HelpWindow* help);

    MainWindow* main() const;
    HelpWindow* help() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followMainWindow();

    QPointer<MainWindow> main_;
    QPointer<HelpWindow> help_;
    // The help window was on the screen when the main window was minimised, and is kept off it
    // until the main window is back.
    bool helpTakenAway_ = false;
};

} // namespace korvel
