#pragma once
// The significant tokens (no blanks, no comments) of a range of a token list, addressed by their
// position k among the significant ones, with the bracket structure read once: the matching
// bracket of each '(' and ')' and the innermost '(' still open at each position. The translator
// and the result shape read the same text through this one view.
#include "platform/sqltext/SqlTokenizer.h"

#include <cstddef>
#include <vector>

namespace sqltext {

class SignificantTokens {
public:
    static constexpr size_t kNone = size_t(-1);

    // The significant tokens of tokens[begin, end).
    SignificantTokens(const SqlTokens& tokens, size_t begin, size_t end);

    size_t size() const { return index_.size(); }
    bool has(size_t k) const { return k < index_.size(); }
    const SqlToken& at(size_t k) const { return tokens_[index_[k]]; }
    // The index into the token list of position k.
    size_t token(size_t k) const { return index_[k]; }
    // The innermost '(' still open at position k; kNone at depth 0.
    size_t enclosing(size_t k) const { return enclosing_[k]; }

    // Position of the ')' matching the '(' at k (the last position when unbalanced; k itself
    // when k is no bracket).
    size_t closing(size_t k) const;
    // Position of the '(' matching the ')' at k (0 when unbalanced; k when k is no bracket).
    size_t opening(size_t k) const;
    // Position of the END closing the CASE at k (the last position when there is none).
    size_t caseEnd(size_t k) const;
    // Position of the CASE opened by the END at k (k itself when there is none).
    size_t caseStart(size_t k) const;

private:
    const SqlTokens& tokens_;
    std::vector<size_t> index_;
    std::vector<size_t> match_;
    std::vector<size_t> enclosing_;
};

// +1 for '(', -1 for ')', 0 for any other token: the step of a bracket depth count.
int bracketStep(const SqlToken& t);

} // namespace sqltext
