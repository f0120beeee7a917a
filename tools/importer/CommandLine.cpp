// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "CommandLine.h"

#include <getopt.h>

namespace {

// The codes of the options without a short form.
enum LongOnly : int {
    // Starts at 256, above the code of any single character, so that one switch can tell these
    // options from letters such as 'h'. refuseOption() relies on the same boundary when it reads
    // optopt.
    Version = 256,
    FromJet,
    Clean,
    SkipUnlisted,
    KeepQuotes,
    KeepPilcrow,
    KeepTitles,
    SwordPath,
    Locale,
    ProgramFolder,
};

// Both getopt_long and longOptionError() walk this table and stop at the entry with the null name,
// which must stay last. The fourth field is the code readOptions() switches on; where it is a
// letter, that letter must also stand in the short option string there.
const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, Version},
    {"list", no_argument, nullptr, 'l'},
    {"force", no_argument, nullptr, 'f'},
    {"quiet", no_argument, nullptr, 'q'},
    {"from-jet", no_argument, nullptr, FromJet},
    {"clean", no_argument, nullptr, Clean},
    {"skip-unlisted", no_argument, nullptr, SkipUnlisted},
    {"keep-quotes", no_argument, nullptr, KeepQuotes},
    {"keep-pilcrow", no_argument, nullptr, KeepPilcrow},
    {"keep-titles", no_argument, nullptr, KeepTitles},
    {"sword-path", required_argument, nullptr, SwordPath},
    {"locale", required_argument, nullptr, Locale},
    {"program-folder", required_argument, nullptr, ProgramFolder},
    {nullptr, 0, nullptr, 0},
};

// Why getopt_long refused `word` (a long option, "--name" or "--name=value").
std::string longOptionError(const std::string& word)
{
    // In "--force=1" the '=' is at position 7, so the name is the 5 characters from position 2,
    // "force". Without an '=' the whole rest of the word is the name.
    const size_t equals = word.find('=');
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    std::vector<const option*> matches;
    // Repeats the prefix matching of getopt_long, which returns only '?' or ':' and not the
    // options it hesitated between. "--keep" gathers keep-quotes, keep-pilcrow and keep-titles
    // here.
    for (const option* candidate = longOptions; candidate->name != nullptr; ++candidate) {
        if (std::string(candidate->name) == name)
            matches = {candidate};
        // An exact name outweighs the prefix matches gathered before it. Leaving the loop now also
        // keeps the next test from adding the same entry again, which would make "--list=x" look
        // ambiguous.
        if (matches.size() == 1 && matches.front()->name == name)
            break;
        if (std::string(candidate->name).starts_with(name))
            matches.push_back(candidate);
    }
    if (matches.empty())
        return "unknown option --" + name;
    // For "--l" this gives "option --l is ambiguous (--list, --locale)".
    if (matches.size() > 1) {
        std::string names;
        for (const option* match : matches)
            names += std::string(names.empty() ? "" : ", ") + "--" + match->name;
        return "option --" + name + " is ambiguous (" + names + ")";
    }
    // With one match the option exists, so its value must be at fault: "--force=1" gives one where
    // none is taken, while "--locale" as the last word lacks the one it needs.
    if (equals != std::string::npos && matches.front()->has_arg == no_argument)
        return std::string("option --") + matches.front()->name + " takes no value";
    return std::string("option --") + matches.front()->name + " needs a value";
}

// The help of a build without libsword (the Windows one).
const char* const jetOnlyHelp =
    "Usage: lumenquill-import --from-jet [OPTIONS] FILE.mdb [OUTPUT]\n"
    "\n"
    "Converts a Jet (Access) bible.mdb into the SQLite form, the one every\n"
    "Lumenquill build reads. OUTPUT is the file to write (default: bible.mdb in the\n"
    "current folder); if it is a folder, OUTPUT\\bible.mdb is written. This build\n"
    "imports no SWORD modules: that is done with the Linux build of\n"
    "lumenquill-import.\n"
    "\n"
    "  -f, --force           replace OUTPUT if it exists\n"
    "      --clean           clean the verse texts as a SWORD import does\n"
    "      --keep-quotes     with --clean, keep typographic quotes and apostrophes\n"
    "      --skip-unlisted   leave out verses of no book that qryBooktitles lists\n"
    "                        (they fail the conversion otherwise)\n"
    "  -q, --quiet           no progress bar and no summary\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit codes:\n"
    "  0    success\n"
    "  1    the file cannot be read or converted\n"
    "  2    bad command line\n"
    "  3    no such file\n"
    "  5    the output folder cannot be written\n"
    "  6    OUTPUT exists (use --force)\n"
    "  130  interrupted (Ctrl+C); no file written\n";

} // namespace

// The edition is stored before parse() runs, because parse() and checkImport() choose their checks
// and messages by it.
CommandLine::CommandLine(const std::vector<std::string>& arguments, Edition edition) : m_edition(edition)
{
    // getopt_long begins its scan at index 1, so a program name has to fill index 0, which
    // `arguments` leaves out.
    std::vector<std::string> words{"lumenquill-import"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    parse(std::move(words));
}

const char* const CommandLine::jetOnlyRefusal =
    "this build converts Jet files only (--from-jet FILE.mdb [OUTPUT]); SWORD modules are imported "
    "with the Linux build";

// Works in stages and stops at the first error: the options, then what the edition allows, then
// the names. Options read before an error stay in m_options, so a non-empty m_error is the sign
// that they are not to be used.
void CommandLine::parse(std::vector<std::string> words)
{
    std::vector<std::string> names;
    if (!readOptions(words, names))
        return;
    // Tested ahead of the action, so that a JetOnly build answers --list with its refusal and
    // doesn't go on to accept it.
    const bool asksForSword = m_options.action == ImportOptions::Action::List ||
                              !m_options.programFolder.empty() || !m_options.swordPath.empty() ||
                              !m_options.locale.empty();
    if (m_edition == Edition::JetOnly && asksForSword) {
        m_error = jetOnlyRefusal;
        return;
    }
    // Help and Version pass with or without names, and the import checks are skipped. A bad option
    // beside --help is still an error, since readOptions() has already failed on it.
    if (m_options.action != ImportOptions::Action::Import) {
        if (m_options.action == ImportOptions::Action::List && !names.empty())
            m_error = "--list takes no module name";
        return;
    }
    checkImport(names);
}

// The scan reorders the pointers in argv, while `words` keeps its order. For "mine.mdb -fq
// --from-jet", argv ends as the program name, -fq, --from-jet, mine.mdb and the null pointer;
// optind is then 3, and `names` receives just "mine.mdb".
bool CommandLine::readOptions(std::vector<std::string>& words, std::vector<std::string>& names)
{
    // getopt_long (glibc, and MinGW-w64 alike): bundled short options (-fq), unambiguous prefixes of
    // long ones (--prog), values inline (--locale=es) or next, options anywhere, "--" ends them.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into the buffers of `words`, so its strings must not be added to, moved or
    // reassigned until `names` has been copied out.
    for (std::string& word : words)
        argv.push_back(word.data());
    // An argv ends with a null pointer by convention. argc doesn't count it, and the copy into
    // `names` stops one short of it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    optind = 0; // start afresh (glibc and MinGW-w64 both read 0 so)
    opterr = 0; // the messages are this program's own
    std::string* value = nullptr;
    // The leading ':' in the option string makes getopt_long return ':' for a missing value, as
    // distinct from '?' for an option it doesn't accept.
    for (int code; (code = getopt_long(argc, argv.data(), ":hlfq", longOptions, nullptr)) != -1;) {
        switch (code) {
        case 'h':
            m_options.action = ImportOptions::Action::Help;
            break;
        case Version:
            m_options.action = ImportOptions::Action::Version;
            break;
        case 'l':
            // --list gives way to --help and --version in whichever order they come. Between those
            // two, the later one wins.
            if (m_options.action == ImportOptions::Action::Import)
                m_options.action = ImportOptions::Action::List;
            break;
        case 'f':
            m_options.force = true;
            break;
        case 'q':
            m_options.quiet = true;
            break;
        case FromJet:
            m_options.fromJet = true;
            break;
        case Clean:
            m_options.clean = true;
            break;
        case SkipUnlisted:
            m_options.skipUnlisted = true;
            break;
        case KeepQuotes:
            m_options.keepQuotes = true;
            break;
        case KeepPilcrow:
            m_options.keepPilcrow = true;
            break;
        case KeepTitles:
            m_options.keepTitles = true;
            break;
        case SwordPath:
        case Locale:
        case ProgramFolder:
            // The three options that take a value share this code. When one is repeated, the later
            // value replaces the earlier.
            value = code == SwordPath ? &m_options.swordPath
                    : code == Locale  ? &m_options.locale
                                      : &m_options.programFolder;
            *value = optarg != nullptr ? optarg : "";
            // Refused here because parse() and checkImport() take an empty programFolder to mean
            // that the option was not given.
            if (code == ProgramFolder && value->empty()) {
                m_error = "the program folder name is empty";
                return false;
            }
            break;
        default: // '?' or ':'
            // For a refused long option, optind already points at the word after it, hence the
            // step back by one. The range test keeps the index inside `words`.
            refuseOption(code, optind >= 1 && optind <= argc ? words[static_cast<size_t>(optind - 1)] : "");
            return false;
        }
    }
    // getopt_long has moved the names after the options.
    names.assign(argv.begin() + optind, argv.end() - 1);
    // Only the syntax has been accepted so far; whether the options go together is left to parse()
    // and checkImport().
    return true;
}

void CommandLine::refuseOption(int code, const std::string& word)
{
    // A short option at fault has optopt set; so has a long one given a value it does not take.
    const bool longWithValue = word.starts_with("--") && word.find('=') != std::string::npos;
    // Codes from 256 up have no letter to print. "--locale" without its value sets optopt to 264,
    // so it passes on to longOptionError(), which names the option in full.
    if (optopt != 0 && optopt < 256 && !longWithValue)
        m_error = std::string(code == ':' ? "option -" : "unknown option -") + static_cast<char>(optopt) +
                  (code == ':' ? " needs a value" : "");
    else if (word.starts_with("--"))
        m_error = longOptionError(word);
    else
        m_error = "unknown option " + word;
}

// Reached only for the Import action. The order of the tests decides which message a command line
// with several errors gets, since the first failure ends the checks.
void CommandLine::checkImport(const std::vector<std::string>& names)
{
    // Comes before the edition test, so a JetOnly command line without names is told how to give a
    // Jet file, and one with a name but no --from-jet gets the general refusal.
    if (names.empty()) {
        m_error = m_edition == Edition::JetOnly
                      ? "no Jet file given (lumenquill-import --from-jet FILE.mdb [OUTPUT])"
                      : "no module given (see --list for the installed Bible modules)";
        return;
    }
    if (m_edition == Edition::JetOnly && !m_options.fromJet) {
        m_error = jetOnlyRefusal;
        return;
    }
    // At most a source and an output: "KJV out.mdb" passes, while a third name is refused rather
    // than ignored.
    if (names.size() > 2) {
        m_error = "too many arguments";
        return;
    }
    // This test and the next refuse options that would have no effect on a SWORD import, so that
    // the user isn't left believing they were applied.
    if (m_options.skipUnlisted && !m_options.fromJet) {
        m_error = "--skip-unlisted goes with --from-jet";
        return;
    }
    if (m_options.clean && !m_options.fromJet) {
        m_error = "--clean goes with --from-jet (a SWORD import is always cleaned)";
        return;
    }
    // The first name is the SWORD module or, with --from-jet, the path of the Jet file; both
    // travel in moduleName.
    m_options.moduleName = names[0];
    if (names.size() == 2 && !m_options.programFolder.empty()) {
        m_error = "--program-folder writes its own bible.mdb: give no OUTPUT";
        return;
    }
    // With a single name, outputPath keeps the value that ImportOptions gave it.
    if (names.size() == 2)
        m_options.outputPath = names[1];
    // Catches an output name given as an empty argument, which counts as a second name and so has
    // replaced the default.
    if (m_options.outputPath.empty())
        m_error = "the output file name is empty";
}

std::string CommandLine::introduction()
{
    return "lumenquill-import converts a Jet (Access) bible.mdb into the SQLite form that\n"
           "every Lumenquill build reads, and which Lumenquill opens faster. It runs in a\n"
           "Command Prompt. In the folder of lumenquill.exe, this replaces the bible.mdb\n"
           "there with the converted text of another Jet bible.mdb:\n"
           "\n"
           "  lumenquill-import --from-jet --force C:\\Bibles\\mine.mdb bible.mdb\n"
           "\n"
           "Usage: lumenquill-import --from-jet [OPTIONS] FILE.mdb [OUTPUT]\n"
           "'lumenquill-import --help' lists the options; README.txt says more.\n";
}

// The help is fixed text, not built from longOptions: an option added, renamed or removed there
// has to be changed here by hand, and in jetOnlyHelp if that edition accepts it. The same holds
// for the exit codes listed at the end, which repeat those of ExitCode.
std::string CommandLine::helpText(Edition edition)
{
    if (edition == Edition::JetOnly)
        return jetOnlyHelp;
    return R"(Usage: lumenquill-import [OPTIONS] MODULE [OUTPUT]
  or:  lumenquill-import [OPTIONS] --program-folder DIR MODULE
  or:  lumenquill-import --from-jet [OPTIONS] FILE.mdb [OUTPUT]
  or:  lumenquill-import --from-jet [OPTIONS] --program-folder DIR FILE.mdb
  or:  lumenquill-import --list [--sword-path DIR]

Builds a Lumenquill bible.mdb from the SWORD Bible text module MODULE.
OUTPUT is the file to write (default: bible.mdb in the current folder); if it
is a folder, OUTPUT/bible.mdb is written. Lumenquill reads the bible.mdb that
lies beside its executable. With --from-jet, converts the Jet (Access)
bible.mdb FILE.mdb instead, its verse text as stored.

With --program-folder, DIR becomes a program folder of your own for MODULE:
a copy of the program, the new bible.mdb and HAND-M.CUR, plus a menu entry
"Lumenquill Software — <the module's description>" in your applications
folder ($XDG_DATA_HOME/applications or ~/.local/share/applications). Remove
DIR and that entry to remove it.

Options (short ones bundle, as -fq; a long one may be shortened while it is
unambiguous, as --prog; -- ends the options):
  -l, --list            list the installed Bible text modules and exit
  -f, --force           replace OUTPUT if it exists
      --program-folder DIR
                        make DIR a program folder for MODULE (see above)
      --sword-path DIR  read modules from DIR (holding mods.d/ and modules/)
                        instead of the installed SWORD library
      --locale NAME     book titles in the SWORD locale NAME (e.g. es, de, fr);
                        default: the module's language if libsword has a
                        locale for it, else the English titles libsword gives
      --keep-quotes     keep typographic quotes and apostrophes (’ ‘ “ ”);
                        by default they are written as ' and "
      --keep-pilcrow    keep the paragraph mark ¶; by default it is dropped
      --keep-titles     keep psalm titles ("A Psalm of David.") in front of the
                        verse they stand above; by default they are left out
      --from-jet        MODULE is a Jet (Access) bible.mdb to convert
      --clean           with --from-jet: clean the verse text as for a SWORD
                        module (markup, spacing, quotes, ¶; --keep-* apply)
      --skip-unlisted   with --from-jet: leave out the verses whose book title
                        qryBooktitles does not list (by default they fail
                        the conversion)
  -q, --quiet           no progress bar and no summary
  -h, --help            show this help and exit
      --version         show the version and exit

Exit codes:
  0    success
  1    the module is damaged or not in its declared encoding, or
       writing the database failed
  2    bad command line, unknown locale, or no SWORD library at --sword-path
  3    unknown module (with --from-jet: no such file)
  4    the module is not a Bible text
  5    the output folder is missing or not writable
  6    the output file (or the program folder's program or menu entry)
       exists (use --force to replace it), or the output is a folder
       (never replaced)
  130  interrupted (SIGINT, SIGTERM or SIGHUP); nothing is left behind
)";
}
