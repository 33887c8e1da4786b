/*
 * Hands the command line to QLCSaverMain, whose result becomes the exit code.
 */
#include "app/QLCSaver.h"

int main(int argc, char** argv)
{
    return qlc::QLCSaverMain(argc, argv);
}
