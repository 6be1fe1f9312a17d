/*
 * Makes large writes fail by changing two settings that belong to the whole process, so other
 * threads feel the limit too, and nested objects must end in reverse order of creation.
 */
#include "LimiteTamanhoArquivo.h"

#include <stdexcept>

namespace testsupport {

LimiteTamanhoArquivo::LimiteTamanhoArquivo(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0 ||
        ::sigaction(SIGXFSZ, &ignore, &savedAction_) != 0) {
        throw std::runtime_error("cannot read the file size limit");
    }
    // Starting from the saved limits keeps the hard limit unchanged, which lets the destructor
    // raise the soft one again.
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    // The destructor does not run after a constructor throws, so the signal action is put back
    // here.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        ::sigaction(SIGXFSZ, &savedAction_, nullptr);
        throw std::runtime_error("cannot lower the file size limit");
    }
}

LimiteTamanhoArquivo::~LimiteTamanhoArquivo() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::sigaction(SIGXFSZ, &savedAction_, nullptr);
}

} // namespace testsupport
