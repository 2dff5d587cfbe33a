// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the small reader fixtures into a folder: x.p01/x.r01 (GSAS), riet7.plt, sr4f.dat/
// sr4f.plt, sr4v.dat/sr4v.plt, columns.prf.
//   gen_reader_files OUTDIR

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/readerfiles/reader_files_gen.h"

namespace {

// Opens in binary mode so the bytes land unchanged, and returns the stream state after the write,
// so a failed open and a failed write both give false.
bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_reader_files OUTDIR\n");
        return 2;
    }
    // The trailing slash is appended as given, so OUTDIR has to name an existing folder for any of
    // the files to open.
    const std::string dir = std::string(argv[1]) + "/";
    readerfiles::Pattern p;
    p.title = "Generated two-phase pattern";
    p.points = 121;
    p.phases = 2;
    p.reflections = 10;
    // The && chain stops at the first failed write, leaving the later files unwritten and the exit
    // code 1. Point 5 of the GSAS plot file is flagged as excluded, and both SR4 plot files cover
    // points 20 to 100 of the 121.
    bool ok =
        Write(dir + "x.p01", readerfiles::GsasPlotFile(p, 5)) &&
        Write(dir + "x.r01", readerfiles::GsasReflectionFile(readerfiles::GsasReflections(p))) &&
        Write(dir + "riet7.plt", readerfiles::Riet7PlotFile(p)) &&
        Write(dir + "sr4f.dat", readerfiles::Sr4DataFile(p, 'f')) &&
        Write(dir + "sr4f.plt", readerfiles::Sr4PlotFile(p, 20, 100)) &&
        Write(dir + "sr4v.dat", readerfiles::Sr4DataFile(p, 'v')) &&
        Write(dir + "sr4v.plt", readerfiles::Sr4PlotFile(p, 20, 100)) &&
        Write(dir + "columns.prf", readerfiles::FullProfColumns(p, {{0.0, 10.5}, {12.2, 40.0}}));
    return ok ? 0 : 1;
}
