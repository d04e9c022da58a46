#include "app/run_program.h"

int main(int argc, char** argv) {
    return tidepool::programMain(tidepool::Deliverable::tidepool, argc, argv);
}
