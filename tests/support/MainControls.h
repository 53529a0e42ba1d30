#pragma once

#include "generation/CharacterGroup.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/GroupBoxText.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

namespace korvel::test {

// The main window's controls, found by their object names as the end-to-end scripts and a screen
// reader's walk find them, so a control renamed or of another class stops the test at once with
// the name it missed.
struct MainControls {
    // First: the controls below are looked up in it as they are initialised.
    const QWidget& window;

    explicit MainControls(const QWidget& mainWindow) : window(mainWindow) {}

    template <typename Control> Control* find(std::string_view name) const {
        const QString objectName =
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        auto* found = window.findChild<Control*>(objectName);
        if (found == nullptr)
            qFatal("the main window has no %s of that class", qPrintable(objectName));
        return found;
    }

    // A character group's box is named after the group: "digitsBox", "latinLowerBox" ...
    QCheckBox* groupBox(CharacterGroup group) const {
        return find<QCheckBox>(std::string(groupBoxTextOf(group).id) + "Box");
    }

    QGroupBox* const charactersGroup = find<QGroupBox>("charactersGroup");
    QCheckBox* const otherBox = find<QCheckBox>("otherBox");
    OtherSymbolsField* const otherField = find<OtherSymbolsField>("otherField");
    QGroupBox* const countsGroup = find<QGroupBox>("countsGroup");
    QLabel* const lengthLabel = find<QLabel>("lengthLabel");
    QLabel* const countLabel = find<QLabel>("countLabel");
    CountField* const lengthField = find<CountField>("lengthField");
    CountField* const countField = find<CountField>("countField");
    QGroupBox* const saveGroup = find<QGroupBox>("saveGroup");
    QCheckBox* const saveBox = find<QCheckBox>("saveBox");
    OutputArea* const outputArea = find<OutputArea>("outputArea");
    QPushButton* const generateButton = find<QPushButton>("generateButton");
    QPushButton* const helpButton = find<QPushButton>("helpButton");
    QPushButton* const closeButton = find<QPushButton>("closeButton");
};

} // namespace korvel::test
