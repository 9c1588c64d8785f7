// Writes the sample session's files into the folder given, through the master's own session-file
// writers. After a change to the sample:  build/examples/generator/make_sample_session examples

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "sample_session.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample_session FOLDER\n";
        return 2;
    }
    ty::gServices.gShow_Error_Box = [](const std::string& sTitle, const std::string& sText,
                                       ty::CompetitionMessage) {
        std::cerr << sTitle << ": " << sText << "\n";
    };
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(argv[1], ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        std::cerr << "make_sample_session: no folder " << argv[1] << "\n";
        return 1;
    }
    ty::gsData_Folder = folder.string();
    return ty::gbWrite_Sample_Session() ? 0 : 1;
}
