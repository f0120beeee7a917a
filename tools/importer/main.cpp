// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "BarMessages.h"
#include "CommandLine.h"
#include "ConsoleArguments.h"
#include "ExitCode.h"
#include "Importer.h"
#include "InterruptGuard.h"
#include "JetImport.h"
#include "OwnConsole.h"
#include "ProgressBar.h"
#ifdef LUMENQUILL_IMPORTER_SWORD
#include "ProgramFolder.h"
#include "SwordLibrary.h"
#endif

#include "store/JetReaderHost.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace {

#ifdef LUMENQUILL_IMPORTER_SWORD
int listModules(const ImportOptions& options)
{
    const SwordLibrary library(options.swordPath);
    if (!library.isValid()) {
        std::cerr << "lumenquill-import: no SWORD module library at " << options.swordPath
                  << " (no mods.d folder)\n";
        return toInt(ExitCode::Usage);
    }
    const auto bibles = library.bibles();
    if (bibles.empty())
        std::cerr << "lumenquill-import: no Bible text modules are installed\n";
    for (const auto& bible : bibles)
        std::cout << bible.name << '\t' << bible.language << '\t' << bible.description << '\n';
    return toInt(ExitCode::Ok);
}
#endif

// Runs the import that options ask for through `run` (the import's own run() unless a program folder
// takes it), with the progress bar and the closing summary.
int importModule(const ImportOptions& options, const std::function<ExitCode(BibleImport&)>& run)
{
    std::unique_ptr<BibleImport> importer;
    if (options.fromJet)
        importer = std::make_unique<JetImporter>(options, std::cerr);
#ifdef LUMENQUILL_IMPORTER_SWORD
    else
        importer = std::make_unique<Importer>(options, std::cerr);
#endif
    ProgressBar bar(stderr, !options.quiet && ProgressBar::isTerminal(stderr), options.moduleName);
    const BarMessages messagesOnTheirOwnLine(bar, std::cerr);
    importer->setCancelCheck([] { return InterruptGuard::interrupted(); });
    importer->setProgressHandler(
        [&bar](double fraction, const std::string& book) { bar.update(fraction, book); });
    const ExitCode code = run(*importer);
    bar.finish();
    if (code == ExitCode::Ok && !options.quiet) {
        const auto& report = importer->report();
        std::cout << "Wrote " << report.outputPath << ": " << report.verses << " verses in " << report.books
                  << " books\n";
    }
    return toInt(code);
}

#ifdef LUMENQUILL_IMPORTER_SWORD
constexpr CommandLine::Edition edition = CommandLine::Edition::Full;
#else
// A build without libsword (the Windows one) converts Jet files only.
constexpr CommandLine::Edition edition = CommandLine::Edition::JetOnly;
#endif

// One run of the importer on its arguments; the exit code.
int run(const std::vector<std::string>& arguments)
{
    if (edition == CommandLine::Edition::JetOnly && arguments.empty()) {
        // A double-click in Explorer: say what this is.
        std::cout << CommandLine::introduction();
        return toInt(ExitCode::Usage);
    }
    const CommandLine commandLine(arguments, edition);
    if (!commandLine.error().empty()) {
        std::cerr << "lumenquill-import: " << commandLine.error() << "\n"
                  << "Try 'lumenquill-import --help'.\n";
        return toInt(ExitCode::Usage);
    }
    ImportOptions options = commandLine.options();
    // Every path in the messages as the user's system writes it.
    options.moduleName = ConsoleArguments::nativeSeparators(options.moduleName);
    options.outputPath = ConsoleArguments::nativeSeparators(options.outputPath);
    switch (options.action) {
    case ImportOptions::Action::Help:
        std::cout << CommandLine::helpText(edition);
        return toInt(ExitCode::Ok);
    case ImportOptions::Action::Version:
        std::cout << "lumenquill-import " << LUMENQUILL_VERSION << '\n';
        return toInt(ExitCode::Ok);
    case ImportOptions::Action::List:
#ifdef LUMENQUILL_IMPORTER_SWORD
        return listModules(options);
#else
        return toInt(ExitCode::Usage); // refused by the command line already
#endif
    case ImportOptions::Action::Import:
        break;
    }
    // From here on a signal stops the run cleanly (a program folder is made before the import starts).
    InterruptGuard::install();
#ifdef SIGXFSZ
    // A write past the file-size limit (ulimit -f) then fails with "File too large" and the run ends
    // as on a full disk, with nothing left, instead of the signal ending it with its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef LUMENQUILL_IMPORTER_SWORD
    if (!options.programFolder.empty()) {
        std::error_code error;
        ProgramFolder folder(options, std::filesystem::read_symlink("/proc/self/exe", error).parent_path(),
                             ProgramFolder::applicationsFolderFor(getenv("XDG_DATA_HOME"), getenv("HOME")),
                             std::cout, std::cerr);
        const ExitCode code = folder.prepare();
        if (code != ExitCode::Ok)
            return toInt(code);
        return importModule(folder.importOptions(),
                            [&folder](BibleImport& importer) { return folder.make(importer); });
    }
#endif
    return importModule(options, [](BibleImport& importer) { return importer.run(); });
}

} // namespace

int main(int argc, char** argv)
{
    // --from-jet reads the Jet file in a second process of this executable.
    JetReaderHost::runIfAsked(argc, argv);
    const int code = run(ConsoleArguments::of(argc, argv));
    // A console Explorer made for this run (a double-click, a file dropped on the icon) closes when the
    // program ends: what it says stays until it is read.
    if (OwnConsole::isOwn())
        OwnConsole::waitForKey("\nPress any key to close this window.\n");
    return code;
}
