// An empty program of plain C++, the start-up cost bench_startup compares the suite's
// programs with.
int main() { return 0; }
