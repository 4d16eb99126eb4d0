// The bramblewick desktop program: a window, or headless with a script and a trace.
int main() { return 0; }
