#pragma once
// A full disk for the length of a scope: the process's file size limit (RLIMIT_FSIZE) is lowered
// to `bytes`, and SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of
// ending the process. Both are restored by the destructor. Only the soft limit changes, so no
// privilege is needed.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class LimiteTamanhoArquivo {
public:
    explicit LimiteTamanhoArquivo(rlim_t bytes);
    ~LimiteTamanhoArquivo();
    LimiteTamanhoArquivo(const LimiteTamanhoArquivo&) = delete;
    LimiteTamanhoArquivo& operator=(const LimiteTamanhoArquivo&) = delete;

private:
    struct rlimit saved_ {};
    struct sigaction savedAction_ {};
};

} // namespace testsupport
