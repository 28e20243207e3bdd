#pragma once

// The benchmarks compile together into one library (one unity source) and
// each program's main() calls its run(): bench/BenchMain.cpp.
namespace benchwindow {
int run(int argc, char *argv[]);
}
namespace benchmap {
int run(int argc, char *argv[]);
}
namespace benchupdate {
int run(int argc, char *argv[]);
}
namespace benchmapview {
int run(int argc, char *argv[]);
}
namespace benchcoastline {
int run(int argc, char *argv[]);
}
namespace benchcoastband {
int run(int argc, char *argv[]);
}
