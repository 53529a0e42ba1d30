#include "ui/helpwindow/HelpText.h"

#include "ui/app/MakerInfo.h"

#include <QString>

namespace korvel {

// Layout of the help text: a paragraph's first line is indented by five blanks and its further
// lines by one; a list item starts with five blanks, a hyphen and a blank, its further line with
// seven blanks; one empty line between paragraphs; no line longer than 53 characters, so that the
// text reads the same in a narrow window.
QStringList helpTextLines() {
    return {
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("     Программа Korvel создаёт за один раз несколько"),
        QStringLiteral(" паролей, и каждый из них составлен из случайно"),
        QStringLiteral(" выбранных символов."),
        QStringLiteral(""),
        QStringLiteral("     Чтобы получить пароли, выполните три шага:"),
        QStringLiteral("     - отметьте символы, из которых должен состоять"),
        QStringLiteral("       пароль;"),
        QStringLiteral("     - укажите, сколько символов будет в пароле"),
        QStringLiteral("       (от 1 до 1024);"),
        QStringLiteral("     - укажите, сколько строк паролей вывести на"),
        QStringLiteral("       экран (от 1 до 1024)."),
        QStringLiteral(""),
        QStringLiteral("     После нажатия кнопки \"Генерировать\" любой пароль"),
        QStringLiteral(" можно исправить прямо в текстовом поле."),
        QStringLiteral(""),
        QStringLiteral("     Понравившийся пароль выделите двойным щелчком"),
        QStringLiteral(" левой кнопки мыши и скопируйте в буфер обмена через"),
        QStringLiteral(" контекстное меню. Затем его можно сохранить в"),
        QStringLiteral(" текстовом файле или сразу вставить в ту программу,"),
        QStringLiteral(" которой он нужен."),
        QStringLiteral(""),
        QStringLiteral("     Текстовое поле вмещает всю партию паролей"),
        QStringLiteral(" целиком, даже 1024 пароля по 1024 символа и больше:"),
        QStringLiteral(" предела около 56 000 символов у него нет. Поэтому"),
        QStringLiteral(" оба числа можно ставить наибольшими одновременно,"),
        QStringLiteral(" только очень большая партия появится на экране не"),
        QStringLiteral(" сразу, а через несколько мгновений."),
        QStringLiteral(""),
        QStringLiteral("     Чтобы настройки сохранились до следующего"),
        QStringLiteral(" запуска, отметьте в главном окне пункт \"Сохранять"),
        QStringLiteral(" настройки при выходе из программы\"."),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral("     - - - "),
        QStringLiteral("     Автор не несёт ответственности за моральный или"),
        QStringLiteral(" материальный ущерб, так или иначе связанный"),
        QStringLiteral(" с использованием этой программы."),
        QStringLiteral(""),
        QStringLiteral(""),
    };
}

QStringList headerTextLines() {
    const QString town = QStringLiteral("     ") + QString::fromUtf16(kMakerTown);
    const QString date = QStringLiteral("август 2003");
    // The date takes characters 86 to 96 of the line.
    const QString line = town.leftJustified(85, u' ') + date;
    return {QString(), QString(), QString(), line};
}

} // namespace korvel
