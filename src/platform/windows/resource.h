// Resource ids shared by quillo.rc and the code that loads them.
#pragma once

#define IDI_QUILLO 101
