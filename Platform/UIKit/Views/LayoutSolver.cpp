#include "UIKit/Views/LayoutSolver.h"

#include "UIKit/Views/UIView.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace UIKit {

namespace {

using Attr = NSLayoutAttribute;

bool horizontal(Attr a) {
    return a == Attr::left || a == Attr::right || a == Attr::leading || a == Attr::trailing ||
           a == Attr::width || a == Attr::centerX;
}

// A linear expression over the unknowns (origin and size of each view on one axis) plus a constant.
struct Expression {
    std::vector<double> coefficients;
    double constant = 0;
};

// Position and size factors of an attribute: value = p × origin + s × size.
void factors(Attr a, double& p, double& s) {
    switch (a) {
    case Attr::left:
    case Attr::leading:
    case Attr::top:
        p = 1, s = 0;
        break;
    case Attr::right:
    case Attr::trailing:
    case Attr::bottom:
        p = 1, s = 1;
        break;
    case Attr::centerX:
    case Attr::centerY:
        p = 1, s = 0.5;
        break;
    case Attr::width:
    case Attr::height:
        p = 0, s = 1;
        break;
    default:
        p = 0, s = 0;
        break;
    }
}

// Incremental elimination: keeps the accepted equations in reduced row-echelon form, refusing
// equations that add nothing or contradict the ones already accepted.
class Eliminator {
public:
    explicit Eliminator(std::size_t unknowns) : unknowns_(unknowns) {}

    bool add(Expression e) {
        for (const auto& row : rows_) {
            const double f = e.coefficients[row.pivot];
            if (f != 0) {
                for (std::size_t i = 0; i < unknowns_; ++i)
                    e.coefficients[i] -= f * row.e.coefficients[i];
                e.constant -= f * row.e.constant;
            }
        }
        std::size_t pivot = 0;
        double best = 0;
        for (std::size_t i = 0; i < unknowns_; ++i) {
            if (std::fabs(e.coefficients[i]) > best)
                best = std::fabs(e.coefficients[i]), pivot = i;
        }
        if (best < 1e-9) {
            return std::fabs(e.constant) < 1e-6; // redundant, or a contradiction that is dropped
        }
        const double scale = e.coefficients[pivot];
        for (auto& c : e.coefficients)
            c /= scale;
        e.constant /= scale;
        for (auto& row : rows_) {
            const double f = row.e.coefficients[pivot];
            if (f != 0) {
                for (std::size_t i = 0; i < unknowns_; ++i)
                    row.e.coefficients[i] -= f * e.coefficients[i];
                row.e.constant -= f * e.constant;
            }
        }
        rows_.push_back({pivot, std::move(e)});
        return true;
    }

    // Solution once every unknown is a pivot: x[pivot] + constant = 0.
    std::vector<double> solution() const {
        std::vector<double> x(unknowns_, 0);
        for (const auto& row : rows_)
            x[row.pivot] = -row.e.constant;
        return x;
    }

private:
    struct Row {
        std::size_t pivot;
        Expression e;
    };
    std::size_t unknowns_;
    std::vector<Row> rows_;
};

void gather(UIView& view, std::vector<ConstraintRef>& out) {
    const auto take = [&](const UIView& holder) {
        for (const auto& c : holder.constraints()) {
            if (std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        }
    };
    take(view);
    for (const auto& sub : view.subviews())
        take(*sub);
    for (UIView* a = view.superview(); a; a = a->superview())
        take(*a);
}

} // namespace

void LayoutSolver::layOutSubviews(UIView& view) {
    std::vector<UIView*> managed;
    for (const auto& sub : view.subviews()) {
        if (!sub->translatesAutoresizingMaskIntoConstraints)
            managed.push_back(sub.get());
    }
    if (managed.empty())
        return;
    std::vector<ConstraintRef> constraints;
    gather(view, constraints);
    const auto indexOf = [&](const UIView* v) -> int {
        auto it = std::find(managed.begin(), managed.end(), v);
        return it == managed.end() ? -1 : static_cast<int>(it - managed.begin());
    };
    // A view inside a managed subview has not been placed in this pass yet, so its frame is only a
    // guess; of equally strong constraints, those that read such a frame give way to the others
    // (a nib-backed view sized by its owner keeps that size over its content's stale frame).
    const auto readsUnplacedView = [&](const ConstraintRef& c) {
        const auto unplaced = [&](const UIView* item) {
            if (!item || item == &view || indexOf(item) >= 0)
                return false;
            return std::any_of(managed.begin(), managed.end(),
                               [&](UIView* m) { return item->isDescendantOf(m); });
        };
        return unplaced(c->firstItem()) || unplaced(c->secondItem());
    };
    std::stable_sort(constraints.begin(), constraints.end(),
                     [&](const ConstraintRef& a, const ConstraintRef& b) {
                         if (a->priority != b->priority)
                             return a->priority > b->priority;
                         return !readsUnplacedView(a) && readsUnplacedView(b);
                     });

    // Aspect-ratio constraints tie the axes; a second pass of each settles them.
    for (const bool isHorizontal : {true, false, true, false}) {
        const std::size_t unknowns = managed.size() * 2; // origin, size per view
        // The value of `attr` of `item` as an expression (unknowns for managed views, constants otherwise).
        const auto term = [&](const UIView* item, Attr attr, double weight, Expression& e) {
            double p, s;
            factors(attr, p, s);
            // An attribute of the other axis (an aspect ratio) counts as known: that axis is solved first.
            if (const int i = indexOf(item); i >= 0 && horizontal(attr) == isHorizontal) {
                e.coefficients[2 * i] += weight * p;
                e.coefficients[2 * i + 1] += weight * s;
                return;
            }
            CGRect r = item == &view ? CGRect{0, 0, view.bounds().size.width, view.bounds().size.height}
                                     : item->convertRectToView(item->bounds(), &view);
            const double origin = horizontal(attr) ? r.origin.x : r.origin.y;
            const double size = horizontal(attr) ? r.size.width : r.size.height;
            e.constant += weight * (p * origin + s * size);
        };
        // Each equation reads coefficients · x + constant = 0; strongest constraints come first.
        std::vector<Expression> equations;
        for (const auto& c : constraints) {
            if (horizontal(c->firstAttribute()) != isHorizontal)
                continue;
            if (indexOf(c->firstItem()) < 0 && indexOf(c->secondItem()) < 0)
                continue;
            Expression e{std::vector<double>(unknowns, 0), 0};
            term(c->firstItem(), c->firstAttribute(), 1, e);
            if (c->secondItem())
                term(c->secondItem(), c->secondAttribute(), -c->multiplier(), e);
            e.constant -= c->constant();
            equations.push_back(std::move(e));
        }
        Eliminator solver(unknowns);
        for (auto& e : equations)
            solver.add(std::move(e));
        // What is left open: the intrinsic size, then the current frame. A size the constraints
        // already fix makes its equation redundant, and the solver drops it; a size that is only a
        // pivot of a chain (a label whose bottom places the next view) still takes its intrinsic value.
        for (std::size_t i = 0; i < managed.size(); ++i) {
            const CGSize intrinsic = managed[i]->intrinsicContentSize();
            const double size = isHorizontal ? intrinsic.width : intrinsic.height;
            if (size >= 0) {
                Expression e{std::vector<double>(unknowns, 0), -size};
                e.coefficients[2 * i + 1] = 1;
                solver.add(e);
            }
        }
        for (std::size_t i = 0; i < managed.size(); ++i) {
            const CGRect f = managed[i]->frame();
            for (int k = 0; k < 2; ++k) {
                const double current = k == 0 ? (isHorizontal ? f.origin.x : f.origin.y)
                                              : (isHorizontal ? f.size.width : f.size.height);
                Expression e{std::vector<double>(unknowns, 0), -current};
                e.coefficients[2 * i + static_cast<std::size_t>(k)] = 1;
                solver.add(e);
            }
        }
        const auto x = solver.solution();
        for (std::size_t i = 0; i < managed.size(); ++i) {
            UIView* v = managed[i];
            CGRect b = v->bounds();
            CGPoint c = v->center();
            const double origin = x[2 * i], size = std::max(0.0, x[2 * i + 1]);
            if (isHorizontal) {
                b.size.width = size;
                c.x = origin + size * v->layer().anchorPoint().x;
            } else {
                b.size.height = size;
                c.y = origin + size * v->layer().anchorPoint().y;
            }
            if (b != v->bounds())
                v->setBounds(b);
            if (c != v->center())
                v->setCenter(c);
        }
    }
}

} // namespace UIKit
