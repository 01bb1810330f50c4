// Correlations a user declares between inputs (tarvelin-table
// --correlations-file): closed sets and correlation coefficients, by the
// names the budget gives the inputs, for every nuclide or for one.
//
// The file, one declaration a line; '#' begins a comment, blank lines are
// passed over, words are separated by blanks:
//
//   nuclide NAME                         the lines below hold for NAME only
//   nuclide *                            ... and from here for every one again
//   closed NAME NAME ... [whole VALUE]   the inputs make up a whole
//   correlation NAME NAME R              r(NAME, NAME) = R, -1 <= R <= 1
//
// Lines before the first `nuclide` line hold for every nuclide. NAME after
// `nuclide` is the rest of the line, matched (letter case aside) against
// the nuclide's name as the outputs give it or its parent ("Tl-201"). A
// closed set takes the covariance of the closed sets the program finds
// itself (covariance.h: each member's uncertainty kept where it can be,
// else conditioned on the sum); with `whole` it is used only where its
// values make up VALUE within max(2 sqrt(sum u^2), 1e-6 VALUE). A
// correlation sets cov = R s_1 s_2, s the inputs' standard deviations as
// the groups before it leave them.
//
// Declarations are applied after the program's own groups, in file order;
// where two set the same covariance the later one holds. Groups that share
// an input are joined into one (MergeConnected), and a joined group whose
// covariance is not positive semidefinite is refused.
#ifndef TARVELIN_UNCERTAINTY_USER_CORRELATIONS_H
#define TARVELIN_UNCERTAINTY_USER_CORRELATIONS_H

#include <cstdio>
#include <string>
#include <vector>

#include "core.h"
#include "covariance.h"
#include "inputs.h"

namespace unc {

enum class DeclarationKind { Closed, Correlation };

struct UserDeclaration {
  DeclarationKind kind;
  std::vector<std::string> names;  // the inputs, as the budget names them
  double value = 0.0;              // R of a correlation, the whole of a closed set
  bool hasWhole = false;
  std::string nuclide;  // empty: every nuclide
  long line = 0;        // in the file, for the notes and warnings
};

struct UserCorrelations {
  std::string path;
  std::vector<UserDeclaration> declarations;
};

// Reads the file at `path`. False with the message in `error`: the
// system's reason where it cannot be read (`unreadable` set), else
// "FILE:LINE: what is wrong" for the first malformed line.
bool ReadUserCorrelations(const std::string& path, UserCorrelations& file, std::string& error,
                          bool& unreadable);
// The same from an open `stream`, named `path` in the messages.
bool ReadUserCorrelations(FILE* stream, const std::string& path, UserCorrelations& file,
                          std::string& error, bool& unreadable);

// Whether a declaration holds for the nuclide named `name` with parent
// `parent`.
bool DeclarationHolds(const UserDeclaration& declaration, const std::string& name,
                      const std::string& parent);

// The groups of `file` that hold for the nuclide appended to `groups`
// (the program's own, for inputs `inputs` of `q`): a declaration naming an
// input the nuclide does not have is passed over with a warning ("FILE,
// line N: ..." in `warnings`), one used gets a line in `notes`. Then
// joined (MergeConnected), each joined group with a note.
std::vector<InputGroup> AddDeclaredGroups(const UserCorrelations& file, const std::string& name,
                                          const std::string& parent, const Quantities& q,
                                          const std::vector<InputRef>& inputs,
                                          std::vector<InputGroup> groups,
                                          std::vector<std::string>& warnings,
                                          std::vector<std::string>& notes);

// Groups that share an input joined into one, in the order of their first
// members' groups: the covariance written group by group (a later group's
// entries over an earlier one's), the rule Joined and the name listing the
// groups joined. A group that shares nothing stays as it is.
std::vector<InputGroup> MergeConnected(std::vector<InputGroup> groups);

// The first group whose covariance is not positive semidefinite, named
// with its inputs in `error`; true where there is none.
bool CovarianceAccepted(const std::vector<InputGroup>& groups, const std::vector<InputRef>& inputs,
                        std::string& error);

}  // namespace unc

#endif
