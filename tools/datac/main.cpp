// roadwatch-datac: compiles a folder of typed CSV tables into one SQLite database.
#include <iostream>
#include <string>
#include <vector>

#include "tools/datac/database_writer.h"
#include "tools/datac/datac_error.h"
#include "tools/datac/folder_loader.h"

namespace {

// Command-line front end: it takes the tables from a folder, or none for --empty, passes them to
// WriteDatabase and turns the outcome into an exit status. Success and help give 0, a wrong
// argument count 2, a failed load or write 1.
constexpr const char* kUsage =
    "usage: roadwatch-datac CSV_FOLDER OUTPUT_DB\n"
    "       roadwatch-datac --empty OUTPUT_DB\n"
    "Every CSV_FOLDER/NAME.csv becomes table NAME. Its first line names the columns as name:type\n"
    "(integer, varchar or float), starting with id:integer, the primary key.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // Help is tested earlier because a lone --help would fail this check too.
    if (args.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        std::vector<datac::Table> tables;
        if (args[0] != "--empty") tables = datac::LoadFolder(args[0]);
        datac::WriteDatabase(tables, args[1]);
    } catch (const datac::DatacError& error) {
        std::cerr << "roadwatch-datac: error: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // Standard library exceptions, such as a filesystem_error, end with the same status
        // instead of terminating the program.
        std::cerr << "roadwatch-datac: error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
