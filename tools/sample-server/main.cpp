// The sample content server program (placeholder until the server is built).
#include <cstdio>
int main() { std::puts("sample server: not built yet"); return 0; }
