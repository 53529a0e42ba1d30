"""What a screen reader hears of the real program, read from the accessibility bus (AT-SPI).

Run by accessibility.sh inside a session bus and an X server, with the program started. Prints
each window's tree (role | name | description) and checks it against the table below; then
presses Help through the bus, as a screen-reader user does, and checks the help window; then
moves the focus with Tab and checks what the focused control is called.
"""

import subprocess
import sys
import time

import pyatspi

# The main window, depth-first, as (depth, role, name, description). Scroll-area parts (fillers
# and scroll bars) are Qt's and left out; a hidden node (not "showing") is left out too.
MAIN = [
    (0, "frame", "Korvel  ver 1.0", ""),
    (1, "text", "пароли", ""),
    (1, "panel", "", ""),
    (2, "check box", "Сохранять настройки при выходе из программы", ""),
    (1, "push button", "Закрыть", ""),
    (1, "panel", "Символы пароля", ""),
    (2, "check box", "лат строчные буквы  ( a - z )", ""),
    (2, "check box", "цифры  ( 0 - 9 )", ""),
    (2, "check box", "лат прописные буквы  ( A - Z )", ""),
    (2, "check box", "рус строчные буквы  ( а - я )", ""),
    (2, "check box", "рус прописные буквы  ( А - Я )", ""),
    (2, "text", "другие символы", ""),
    (2, "check box", "другие символы:", ""),
    (2, "panel", "Количество", ""),
    (3, "label", "количество символов в пароле", ""),
    (3, "label", "количество паролей", ""),
    (1, "text", "количество паролей", "Введи число от 1 до 1024"),
    (2, "push button", "увеличить или уменьшить", "количество паролей"),
    (1, "push button", "Помощь", ""),
    (1, "push button", "Генерировать", ""),
    (1, "text", "количество символов в пароле", "Введи число от 1 до 1024"),
    (2, "push button", "увеличить или уменьшить", "количество символов в пароле"),
]

HELP = [
    (0, "frame", "Помощь", ""),
    (1, "text", "текст помощи", ""),
    (1, "text", "город и дата", ""),
    (1, "label", "Korvel  ver 1.0", ""),
    (1, "link", "Korvel Team", "Написать мне:  Support@Korvel.Example.org"),
    (1, "link", "Korvel.Example.org", "Посетить сайт:  Korvel.Example.org"),
]

QT_PARTS = {"filler", "scroll bar"}


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


# What only has to come up (the program on the bus, its first window) gets as long as the X server
# and the window manager do in x-server.sh: a loaded machine takes many times as long for these.
PATIENCE = 60.0


def wait_for(what, probe, timeout=20.0):
    end = time.time() + timeout
    while True:
        found = probe()
        if found:
            return found
        if time.time() > end:
            fail(what)
        time.sleep(0.2)


def application(name):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None

    return wait_for("the program did not show up on the accessibility bus", probe, PATIENCE)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def tree(node, depth=0, out=None):
    """(depth, role, name, description, node) of every showing node but Qt's scroll-area parts."""
    out = [] if out is None else out
    if depth > 0 and not showing(node):
        return out
    role = node.getRoleName()
    if role not in QT_PARTS:
        out.append((depth, role, node.name, node.description, node))
    for child in node:
        if child is not None:
            tree(child, depth + 1, out)
    return out


def frame(app, title, timeout=20.0):
    def probe():
        for window in app:
            if window is not None and window.name == title and showing(window):
                return window
        return None

    return wait_for("no showing window " + title, probe, timeout)


def check(title, window, expected):
    def probe():
        found = [row[:4] for row in tree(window)]
        return found if found == expected else None

    end = time.time() + 10
    while True:
        found = [row[:4] for row in tree(window)]
        if found == expected:
            break
        if time.time() > end:
            print("\n".join(repr(row) for row in found), file=sys.stderr)
            fail(title + ": the tree above is not the expected one")
        time.sleep(0.2)
    print("--- " + title + " (role | name | description)")
    for depth, role, name, description in found:
        print("%s%s | %s | %s" % ("  " * depth, role, name, description))


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("press", "Press", "click"):
            actions.doAction(i)
            return
    fail("%s offers no press action" % node.name)


def focused(window):
    for row in tree(window):
        if row[4].getState().contains(pyatspi.STATE_FOCUSED):
            return row
    return None


def main():
    app = application(sys.argv[1])
    main_window = frame(app, "Korvel  ver 1.0", PATIENCE)
    check("main window", main_window, MAIN)

    # Every node a user can reach says what it is: only the captionless frame around the save box
    # has no name, and screen readers pass over unnamed panels.
    for depth, role, name, _, _ in tree(main_window):
        if not name and role != "panel":
            fail("a %s without a name" % role)

    # Focus: the digits box first; six Tabs on (the other-symbols field is disabled), the
    # characters-per-password field, which a screen reader names by its label.
    row = wait_for("no focused control", lambda: focused(main_window))
    if row[2] != "цифры  ( 0 - 9 )":
        fail("the first focus is on %r" % (row[2],))
    subprocess.run(["xdotool", "key", "--delay", "60"] + ["Tab"] * 6, check=True)
    row = wait_for("the focus did not reach the count field",
                   lambda: (lambda r: r if r and r[2] == "количество символов в пароле" else None)(
                       focused(main_window)))
    print("focus after six Tabs: %s | %s | %s" % (row[1], row[2], row[3]))

    # Help, pressed through the bus.
    help_button = [r[4] for r in tree(main_window) if r[1] == "push button" and r[2] == "Помощь"][0]
    press(help_button)
    check("help window", frame(app, "Помощь"), HELP)
    for _, role, name, _, node in tree(frame(app, "Помощь")):
        if role == "link":
            names = [node.queryAction().getName(i) for i in range(node.queryAction().nActions)]
            if "press" not in [n.lower() for n in names]:
                fail("the link %s has no press action: %s" % (name, names))
    print("passed: both windows read as expected")


main()
