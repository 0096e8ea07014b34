#pragma once

// Every allocation of the program through operator new is counted, so a benchmark can show that
// a steady tick allocates nothing.
long long allocationCount();
