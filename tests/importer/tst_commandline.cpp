// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "CommandLine.h"

#include <QTest>

// Checks how CommandLine turns arguments into ImportOptions or an error text, without running an
// import. Each slot ending in _data fills a table, and Qt Test calls the slot of the same name
// once for each row. The rows write a command line as one string, which split() cuts into the
// argument list. The default edition is covered first, then the JetOnly edition, which takes
// --from-jet and refuses the SWORD options with one fixed message. The help texts are searched for
// the exit codes and options they must or must not name.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void helpListsEveryExitCode();
    void jetOnlyEdition_data();
    void jetOnlyEdition();
    void jetOnlyTextsNameNoSwordOption();
};

namespace {
std::vector<std::string> split(const QString& line)
{
    // Empty parts are skipped, so "" becomes an empty list, as when the program is started without
    // arguments. A row therefore cannot hold an empty argument or one with a space in it.
    std::vector<std::string> result;
    for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result.push_back(part.toStdString());
    return result;
}
} // namespace

void TestCommandLine::accepted_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("swordPath");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>(
        "flags"); // f = force, q = keep quotes, p = keep pilcrow, t = keep titles, s = quiet

    // With no second name the output falls back to bible.mdb, which the rows below that name no
    // file expect too.
    QTest::newRow("module only") << "KJV"
                                 << "KJV"
                                 << "bible.mdb"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("module and output") << "KJV out/x.mdb"
                                       << "KJV"
                                       << "out/x.mdb"
                                       << ""
                                       << ""
                                       << "";
    // The letters leave out t, so this row also checks that --keep-quotes and --keep-pilcrow do
    // not switch on keepTitles.
    QTest::newRow("every option")
        << "--force --keep-quotes --keep-pilcrow --quiet --sword-path /lib --locale es SpaRV o.mdb"
        << "SpaRV"
        << "o.mdb"
        << "/lib"
        << "es"
        << "fqps";
    QTest::newRow("keep titles") << "--keep-titles KJV"
                                 << "KJV"
                                 << "bible.mdb"
                                 << ""
                                 << ""
                                 << "t";
    QTest::newRow("inline values") << "--sword-path=/a --locale=de M"
                                   << "M"
                                   << "bible.mdb"
                                   << "/a"
                                   << "de"
                                   << "";
    // The letter q in the last column means keepQuotes, whereas the option -q means quiet: "-f -q"
    // is therefore expected as "fs", not "fq".
    QTest::newRow("short flags") << "-f -q M"
                                 << "M"
                                 << "bible.mdb"
                                 << ""
                                 << ""
                                 << "fs";
    QTest::newRow("bundled short flags") << "-fq M"
                                         << "M"
                                         << "bible.mdb"
                                         << ""
                                         << ""
                                         << "fs";
    // A long option may be cut as long as one option alone fits: "--keep-q" can only be
    // --keep-quotes. "--loc=es" shows that a cut name can still carry its value after the equals
    // sign.
    QTest::newRow("long prefixes") << "--keep-q --sw /lib --loc=es M"
                                   << "M"
                                   << "bible.mdb"
                                   << "/lib"
                                   << "es"
                                   << "q";
    QTest::newRow("options after the names") << "M o.mdb --force"
                                             << "M"
                                             << "o.mdb"
                                             << ""
                                             << ""
                                             << "f";
    // After "--" a leading dash no longer makes an option, so "-odd" is taken as the module name.
    QTest::newRow("after double dash") << "-- -odd"
                                       << "-odd"
                                       << "bible.mdb"
                                       << ""
                                       << ""
                                       << "";
}

void TestCommandLine::accepted()
{
    QFETCH(QString, arguments);
    QFETCH(QString, flags);
    const CommandLine line(split(arguments));
    // Compared first, so that a rejected line fails with its error text instead of with some
    // option that was left unset.
    QCOMPARE(QString::fromStdString(line.error()), QString());
    const ImportOptions& options = line.options();
    QCOMPARE(options.action, ImportOptions::Action::Import);
    // QTEST fetches the expected value itself from the column named, which is why only two columns
    // are fetched above.
    QTEST(QString::fromStdString(options.moduleName), "module");
    QTEST(QString::fromStdString(options.outputPath), "output");
    QTEST(QString::fromStdString(options.swordPath), "swordPath");
    QTEST(QString::fromStdString(options.locale), "locale");
    // Each letter is checked both ways: one missing from the row means that the option must be
    // off.
    QCOMPARE(options.force, flags.contains('f'));
    QCOMPARE(options.keepQuotes, flags.contains('q'));
    QCOMPARE(options.keepPilcrow, flags.contains('p'));
    QCOMPARE(options.keepTitles, flags.contains('t'));
    QCOMPARE(options.quiet, flags.contains('s'));
}

void TestCommandLine::rejected_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing") << ""
                             << "no module";
    QTest::newRow("unknown option") << "--frobnicate KJV"
                                    << "unknown option --frobnicate";
    QTest::newRow("missing value") << "KJV --locale"
                                   << "--locale needs a value";
    QTest::newRow("value for a flag") << "--force=yes KJV"
                                      << "--force takes no value";
    // The message has to list the three candidates in this order, as the row is compared as one
    // piece of text.
    QTest::newRow("ambiguous prefix")
        << "--keep KJV"
        << "option --keep is ambiguous (--keep-quotes, --keep-pilcrow, --keep-titles)";
    QTest::newRow("unknown short option") << "-x KJV"
                                          << "unknown option -x";
    // The f is valid, so the error must name the x alone and not the whole bundle.
    QTest::newRow("unknown short option in a bundle") << "-fx KJV"
                                                      << "unknown option -x";
    // Here --force is a name like the others, which makes three names where two are the limit.
    QTest::newRow("option after double dash is a name") << "-- KJV --force o.mdb"
                                                        << "too many";
    QTest::newRow("too many") << "KJV a.mdb b.mdb"
                              << "too many";
    QTest::newRow("list with module") << "--list KJV"
                                      << "--list takes no module";
}

void TestCommandLine::rejected()
{
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    const CommandLine line(split(arguments));
    // A row may give just a part of the message. As no row's message is empty, a line that was
    // accepted by mistake fails here too.
    QVERIFY2(QString::fromStdString(line.error()).contains(message), line.error().c_str());
}

void TestCommandLine::helpListsEveryExitCode()
{
    // Neither --help nor --list needs a module name, unlike an import.
    QCOMPARE(CommandLine(split("--help")).options().action, ImportOptions::Action::Help);
    QCOMPARE(CommandLine(split("--list --sword-path /x")).options().action, ImportOptions::Action::List);
    const QString help = QString::fromStdString(CommandLine::helpText());
    // The spaces around each number keep it from matching inside another one: "  1 " is not found
    // in "  130 ".
    for (const char* code : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  5 ", "  6 ", "  130 "})
        QVERIFY2(help.contains(QLatin1String(code)), code);
    for (const char* option : {"--list", "--force", "--sword-path", "--locale", "--keep-quotes",
                               "--keep-pilcrow", "--keep-titles"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void TestCommandLine::jetOnlyEdition_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("output");

    QTest::newRow("file without OUTPUT") << "--from-jet old.mdb"
                                         << ""
                                         << "bible.mdb";
    // The backslashes are doubled for C++ only; the path has to come through unchanged.
    QTest::newRow("file and OUTPUT") << "--from-jet old.mdb C:\\Bible\\new.mdb"
                                     << ""
                                     << "C:\\Bible\\new.mdb";
    // Only the error, fromJet and the output are compared for this row, so it shows that the
    // options are accepted, not what they set.
    QTest::newRow("the conversion's options")
        << "--from-jet --clean --keep-quotes --skip-unlisted -fq a.mdb o"
        << ""
        << "o";
    QTest::newRow("nothing") << ""
                             << "no Jet file given (lumenquill-import --from-jet FILE.mdb [OUTPUT])"
                             << "";
    // Whatever asks for SWORD gets the same refusal, whereas the empty command line above has its
    // own message.
    QTest::newRow("a SWORD module") << "KJV" << CommandLine::jetOnlyRefusal << "";
    QTest::newRow("list") << "--list" << CommandLine::jetOnlyRefusal << "";
    // Giving --from-jet as well does not make a SWORD option acceptable.
    QTest::newRow("program folder") << "--from-jet --program-folder D a.mdb" << CommandLine::jetOnlyRefusal
                                    << "";
    QTest::newRow("sword path") << "--from-jet --sword-path /x a.mdb" << CommandLine::jetOnlyRefusal << "";
    QTest::newRow("locale") << "--from-jet --locale es a.mdb" << CommandLine::jetOnlyRefusal << "";
}

void TestCommandLine::jetOnlyEdition()
{
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    const CommandLine line(split(arguments), CommandLine::Edition::JetOnly);
    // The whole text is compared, unlike in rejected(). An empty message thus demands that the
    // line be accepted.
    QCOMPARE(QString::fromStdString(line.error()), message);
    if (message.isEmpty()) {
        QVERIFY(line.options().fromJet);
        QTEST(QString::fromStdString(line.options().outputPath), "output");
    }
}

void TestCommandLine::jetOnlyTextsNameNoSwordOption()
{
    // A build that refuses --list never points to it; its usage line shows OUTPUT as optional, as the
    // command line takes it.
    const QString help = QString::fromStdString(CommandLine::helpText(CommandLine::Edition::JetOnly));
    const QString introduction = QString::fromStdString(CommandLine::introduction());
    // The refusal is checked along with the help because it too tells the user what to type.
    for (const QString& text : {help, introduction, QString::fromLatin1(CommandLine::jetOnlyRefusal)}) {
        for (const char* option : {"--list", "--sword-path", "--locale", "--program-folder"})
            QVERIFY2(!text.contains(QLatin1String(option)), option);
        QVERIFY2(text.contains(QStringLiteral("FILE.mdb [OUTPUT]")), qPrintable(text));
    }
    // The usage shown must work as it stands with the optional OUTPUT left out.
    QVERIFY(CommandLine(split("--from-jet FILE.mdb"), CommandLine::Edition::JetOnly).error().empty());
    // Code 4 is not asked for here, though the default edition's help must list it.
    for (const char* code : {"  0 ", "  1 ", "  2 ", "  3 ", "  5 ", "  6 ", "  130 "})
        QVERIFY2(help.contains(QLatin1String(code)), code);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
