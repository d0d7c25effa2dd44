// The run's Box2D world: colliders and bodies kept in line with their transforms, point queries and
// trigger overlaps.
//
// Overlaps are found with Box2D's broad phase and shape tests rather than its contact list, because
// Box2D makes contacts only when a dynamic body takes part, while triggers here pair any body type.
#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/world.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"

namespace engine {

namespace {

// Value in State::overlaps. The pointers are raw, so Leave has to erase a collider's entries
// before the collider goes away.
struct Overlap {
    Collider2D* a = nullptr;  // the one created first
    Collider2D* b = nullptr;
    bool announced = false;  // its enter notice went out
};
using PairKey = std::pair<uint64_t, uint64_t>;

// The order is used as an index into the name table in Tell; keep both in step.
enum class TriggerNotice { Enter, Stay, Exit };

// A queued message. Handlers run while a list of these is being worked through and may destroy
// colliders, hence Ref here where Overlap has raw pointers. The key lets Deliver look up whether
// the overlap still stands.
struct Notice {
    TriggerNotice kind;
    PairKey key;
    Ref<Collider2D> a, b;
};

struct State {
    std::unique_ptr<b2World> world;
    int generation = 1;                  // grows every run; Box2D pointers of an older one are stale
    std::vector<Collider2D*> colliders;  // every live collider of the process, creation order
    std::vector<Rigidbody2D*> bodies;
    // Sorted by the serials in the key, so notices built from it go out in creation order of the
    // colliders.
    std::map<PairKey, Overlap> overlaps;
    Ref<Camera> pointerCamera;
    Vector2 gravity{0.0f, -9.81f};
    // Not reset between runs, because colliders that outlive a run keep their serial and two must
    // not share one.
    uint64_t nextSerial = 1;
    // Set while SyncAll walks the lists, so a nested call returns at once.
    bool syncing = false;
};

// Built on first use, so a collider constructed during static initialisation still finds it ready.
State& S() {
    static State s;
    return s;
}

struct Pose {
    Vector2 position;
    float angle = 0;  // radians
};

}  // namespace

namespace detail {

// Everything that touches the private Box2D state of colliders and bodies.
struct PhysicsAccess {
    // The world is created on first need with the stored gravity. After a run's reset the next
    // caller gets a new one.
    static b2World& World() {
        State& s = S();
        if (!s.world) s.world = std::make_unique<b2World>(b2Vec2(s.gravity.x, s.gravity.y));
        return *s.world;
    }

    // The pointers are dropped without destroying anything, since the world that owned them is
    // already gone. This has to come before any use of ownBody_ or fixtures_; otherwise they could
    // point into freed memory.
    static void ForgetStale(Collider2D* c) {
        if (c->run_ == S().generation) return;
        c->ownBody_ = nullptr;
        c->boundBody_ = nullptr;
        c->fixtures_.clear();
        c->builtShape_.clear();
        c->inWorld_ = false;
        c->run_ = S().generation;
    }
    static void ForgetStale(Rigidbody2D* rb) {
        if (rb->run_ == S().generation) return;
        rb->body_ = nullptr;
        rb->run_ = S().generation;
    }

    static Pose PoseOf(const Transform* t) {
        Vector3 p = t->position();
        Vector3 r = t->TransformDirection(Vector3::right());
        // The angle comes from where the local right axis ends up in the XY plane, so turns of
        // parents count too. When that axis points straight along z there is nothing to measure
        // and 0 is used.
        float angle = (std::fabs(r.x) + std::fabs(r.y) > 1e-6f) ? std::atan2(r.y, r.x) : 0.0f;
        return {{p.x, p.y}, angle};
    }
    // The remainder folds the angle difference into -PI to PI, so 3 PI and PI compare as equal
    // although Box2D angles keep counting past a full turn.
    static bool SamePose(const Pose& a, Vector2 pos, float angle) {
        return std::fabs(a.position.x - pos.x) < 1e-6f && std::fabs(a.position.y - pos.y) < 1e-6f &&
               std::fabs(std::remainder(a.angle - angle, 2.0f * Mathf::PI)) < 1e-6f;
    }

    // Geometry -------------------------------------------------------------------------------------------
    struct Piece {
        // Selects the fields in use: center and radius for a circle, points for a polygon. All are
        // in the body's frame.
        bool circle = false;
        std::vector<b2Vec2> points;
        b2Vec2 center{0, 0};
        float radius = 0;
    };

    // A convex piece Box2D accepts: corners further apart than its welding distance and a real area.
    static bool ToBox2DPolygon(const std::vector<Vector2>& in, std::vector<b2Vec2>& out) {
        std::vector<Vector2> hull = ConvexHull(in);
        const float minEdge = 2.0f * b2_linearSlop;
        for (bool changed = true; changed && hull.size() >= 3;) {
            changed = false;
            for (size_t i = 0; i < hull.size(); ++i) {
                // Removing a corner creates a new edge between its neighbours, so the search
                // starts over until each edge is long enough.
                if ((hull[(i + 1) % hull.size()] - hull[i]).magnitude() <= minEdge) {
                    hull.erase(hull.begin() + static_cast<long>(i));
                    changed = true;
                    break;
                }
            }
        }
        // Outlines were cut to at most 8 corners before, but a hull too short after the clean-up,
        // or too long from another shape source, is refused here.
        if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) return false;
        float area = 0;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Vector2 &u = hull[i], &v = hull[(i + 1) % hull.size()];
            area += u.x * v.y - v.x * u.y;
        }
        // Written as a negated comparison so that a NaN area is refused too. A sliver with base
        // 0.1 and height 0.0001 has an area of 5e-6 and fails.
        if (!(area * 0.5f > 1e-5f)) return false;
        out.clear();
        for (Vector2 v : hull) out.emplace_back(v.x, v.y);
        return true;
    }

    // The collider's pieces in the frame of `xf` (its body), and a flat signature of them.
    static void BodyPieces(const Collider2D* c, const b2Transform& xf, std::vector<Piece>& out,
                           std::vector<float>& sig) {
        std::vector<ColliderShape> local;
        c->LocalShapes(local);
        const Transform* t = c->transform();
        // Corners go through the full 3D matrix to world space and then into the body's frame.
        // Scale and tilt end up baked into the points, while a collider that moves along with its
        // body yields the same points again.
        const Matrix4x4 m = t->localToWorldMatrix();
        const Vector3 scale = t->lossyScale();
        auto toBody = [&](Vector2 p) {
            Vector3 w = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
            return b2MulT(xf, b2Vec2(w.x, w.y));
        };
        out.clear();
        sig.clear();
        for (const ColliderShape& s : local) {
            Piece piece;
            piece.circle = s.circle;
            if (s.circle) {
                piece.center = toBody(s.center);
                // Box2D circles can't be stretched, so the larger axis wins: radius 0.5 at scale
                // (2, -3) becomes 1.5.
                piece.radius = s.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
                if (!(piece.radius > 1e-4f) || !piece.center.IsValid() || !std::isfinite(piece.radius))
                    continue;
                // The leading number tells the kinds apart: 1 for a circle, corner count plus 2
                // for a polygon, which is at least 5.
                sig.insert(sig.end(), {1.0f, piece.center.x, piece.center.y, piece.radius});
            } else {
                std::vector<Vector2> corners;
                for (Vector2 p : s.points) {
                    b2Vec2 b = toBody(p);
                    corners.emplace_back(b.x, b.y);
                }
                // Taking the hull again also restores counter-clockwise order after a negative
                // scale has mirrored the corners.
                if (!ToBox2DPolygon(corners, piece.points)) continue;
                sig.push_back(static_cast<float>(piece.points.size()) + 2.0f);
                for (b2Vec2 v : piece.points) sig.insert(sig.end(), {v.x, v.y});
            }
            out.push_back(std::move(piece));
        }
    }

    // Compared with the signature of the last build, not of the last sync, so a slow drift adds up
    // until it passes the tolerance and causes a rebuild.
    static bool SameShape(const std::vector<float>& a, const std::vector<float>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 1e-6f) return false;
        return true;
    }

    // Colliders ------------------------------------------------------------------------------------------
    static void DestroyFixtures(Collider2D* c) {
        for (b2Fixture* f : c->fixtures_) f->GetBody()->DestroyFixture(f);
        c->fixtures_.clear();
        // With both lists empty SyncCollider sees the collider as fresh and builds it again.
        c->builtShape_.clear();
    }

    // The shapes can live on the stack because CreateFixture clones the one it is given. The
    // caller must have emptied fixtures_ before, since new ones are appended.
    static void BuildFixtures(Collider2D* c, b2Body* body, const std::vector<Piece>& pieces) {
        for (const Piece& p : pieces) {
            b2FixtureDef def;
            b2CircleShape circle;
            b2PolygonShape polygon;
            if (p.circle) {
                circle.m_p = p.center;
                circle.m_radius = p.radius;
                def.shape = &circle;
            } else {
                polygon.Set(p.points.data(), static_cast<int32>(p.points.size()));
                def.shape = &polygon;
            }
            def.isSensor = c->isTrigger;
            def.density = 1.0f;
            def.friction = 0.4f;
            // The way back from a Box2D hit to the collider; ColliderOf reads it.
            def.userData.pointer = reinterpret_cast<uintptr_t>(c);
            c->fixtures_.push_back(body->CreateFixture(&def));
        }
    }

    static Collider2D* ColliderOf(b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    }

    /// The rigidbody the collider's fixtures go on; `out` is set when an unsimulated one takes it out.
    static Rigidbody2D* BodyFor(const Collider2D* c, bool& out) {
        out = false;
        Rigidbody2D* rb = c->GetComponentInParent<Rigidbody2D>();
        if (!rb) return nullptr;
        // Tested before the enabled state: simulated = false takes the collider out of the world,
        // whereas a merely disabled rigidbody returns null with `out` unset and the collider gets
        // a static body of its own.
        if (!rb->simulated) {
            out = true;
            return nullptr;
        }
        return rb->isActiveAndEnabled() ? rb : nullptr;
    }

    // A template's prototype is never hit: only its copies are in the world.
    static bool WantsWorld(const Collider2D* c) {
        // Colliders are listed from their constructor on, so one without an object can turn up
        // here; the first test guards the later calls.
        return c->gameObject() && c->isActiveAndEnabled() && !c->gameObject()->isPrototype();
    }

    // Leaves the world; the overlaps it had end. Exit notices go to `deferred` when given, else out now.
    static void Leave(Collider2D* c, bool notify, std::vector<Notice>* deferred) {
        ForgetStale(c);
        // Fixtures go before the body. DestroyBody would free them as well and leave dead pointers
        // in fixtures_.
        DestroyFixtures(c);
        if (c->ownBody_) World().DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
        c->boundBody_ = nullptr;
        c->inWorld_ = false;
        std::vector<Notice> exits;
        State& s = S();
        for (auto it = s.overlaps.begin(); it != s.overlaps.end();) {
            if (it->second.a != c && it->second.b != c) {
                ++it;
                continue;
            }
            // An exit is owed only for a pair whose enter went out, so handlers see matched
            // notices.
            if (notify && it->second.announced)
                exits.push_back({TriggerNotice::Exit, it->first, it->second.a, it->second.b});
            it = s.overlaps.erase(it);
        }
        // SyncAll passes a list because handlers may create or destroy colliders, which would
        // change the lists it is walking. By now the entries are erased, so a handler already
        // finds the pair gone.
        if (deferred)
            deferred->insert(deferred->end(), exits.begin(), exits.end());
        else
            Deliver(exits);
    }

    // Brings one collider in line with its transform and settings. SyncBody must have run for the
    // rigidbodies first, as a rigidbody without a Box2D body makes its colliders leave.
    static void SyncCollider(Collider2D* c, std::vector<Notice>& deferred) {
        ForgetStale(c);
        bool excluded = false;
        Rigidbody2D* rb = WantsWorld(c) ? BodyFor(c, excluded) : nullptr;
        if (!WantsWorld(c) || excluded || (rb && !rb->body_)) {
            if (c->inWorld_ || c->ownBody_ || !c->fixtures_.empty()) Leave(c, true, &deferred);
            return;
        }
        // Fixtures belong to one body and can't be moved over, so a change of rigidbody means
        // building them anew.
        if (rb != c->boundBody_) {
            DestroyFixtures(c);
            c->boundBody_ = rb;
        }
        b2Body* body = nullptr;
        if (rb) {
            // A rigidbody has taken over, so the static body that carried the collider until now
            // is no longer needed.
            if (c->ownBody_) {
                DestroyFixtures(c);
                World().DestroyBody(c->ownBody_);
                c->ownBody_ = nullptr;
            }
            body = rb->body_;
        } else {
            Pose pose = PoseOf(c->transform());
            if (!c->ownBody_) {
                b2BodyDef def;
                // Without a usable rigidbody the collider stands on its own static body, which
                // follows the transform by SetTransform.
                def.type = b2_staticBody;
                def.position.Set(pose.position.x, pose.position.y);
                def.angle = pose.angle;
                c->ownBody_ = World().CreateBody(&def);
            } else if (!SamePose(pose, {c->ownBody_->GetPosition().x, c->ownBody_->GetPosition().y},
                                 c->ownBody_->GetAngle())) {
                c->ownBody_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
            }
            body = c->ownBody_;
        }
        std::vector<Piece> pieces;
        std::vector<float> sig;
        // Needs the body's final transform, so it comes after the body was created or moved.
        BodyPieces(c, body->GetTransform(), pieces, sig);
        bool fresh = c->fixtures_.empty() && c->builtShape_.empty();
        // The sensor flag is compared apart from the signature, so toggling isTrigger alone also
        // rebuilds the fixtures.
        if (fresh || !SameShape(sig, c->builtShape_) || c->builtSensor_ != c->isTrigger) {
            DestroyFixtures(c);
            BuildFixtures(c, body, pieces);
            c->builtShape_ = std::move(sig);
            if (c->builtShape_.empty()) c->builtShape_.push_back(0.0f);  // built, with no usable piece
            c->builtSensor_ = c->isTrigger;
        }
        c->inWorld_ = true;
    }

    // Bodies ---------------------------------------------------------------------------------------------
    static void DropBody(Rigidbody2D* rb) {
        // Takes the body away but leaves its colliders listed. Their boundBody_ is cleared, so the
        // next SyncCollider attaches them elsewhere or takes them out.
        ForgetStale(rb);
        if (!rb->body_) return;
        for (Collider2D* c : S().colliders) {
            if (c->boundBody_ != rb) continue;
            c->fixtures_.clear();  // they go with the body
            c->builtShape_.clear();
            c->boundBody_ = nullptr;
        }
        // Saved before the body is destroyed: velocity() answers from this copy, and SyncBody
        // starts the next body with it.
        rb->velocity_ = {rb->body_->GetLinearVelocity().x, rb->body_->GetLinearVelocity().y};
        World().DestroyBody(rb->body_);
        rb->body_ = nullptr;
    }

    static b2BodyType TypeOf(RigidbodyType2D t) {
        switch (t) {
            case RigidbodyType2D::Kinematic:
                return b2_kinematicBody;
            case RigidbodyType2D::Static:
                return b2_staticBody;
            default:
                return b2_dynamicBody;
        }
    }

    // Creates, moves or drops the body to match the rigidbody. lastPosition_ and lastAngle_ hold
    // the pose both sides last agreed on; a transform that differs from it was moved from outside
    // the simulation.
    static void SyncBody(Rigidbody2D* rb) {
        ForgetStale(rb);
        if (!rb->gameObject() || !rb->isActiveAndEnabled() || !rb->simulated) {
            DropBody(rb);
            return;
        }
        Pose pose = PoseOf(rb->transform());
        if (!rb->body_) {
            b2BodyDef def;
            def.type = TypeOf(rb->bodyType);
            def.position.Set(pose.position.x, pose.position.y);
            def.angle = pose.angle;
            def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
            rb->body_ = World().CreateBody(&def);
            rb->lastPosition_ = pose.position;
            rb->lastAngle_ = pose.angle;
        } else if (!SamePose(pose, rb->lastPosition_, rb->lastAngle_)) {
            // Moved by code since the last step: teleport.
            rb->body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
            // SetTransform doesn't wake a sleeping body, and asleep it would hang where it was
            // put.
            rb->body_->SetAwake(true);
            rb->lastPosition_ = pose.position;
            rb->lastAngle_ = pose.angle;
        }
        b2Body* b = rb->body_;
        // The settings are plain fields, so changes are picked up here by comparing with the live
        // body. A body created just above gets its gravity scale and rotation lock the same way.
        if (b->GetType() != TypeOf(rb->bodyType)) b->SetType(TypeOf(rb->bodyType));
        if (b->GetGravityScale() != rb->gravityScale) b->SetGravityScale(rb->gravityScale);
        if (b->IsFixedRotation() != rb->freezeRotation) b->SetFixedRotation(rb->freezeRotation);
    }

    // Copies the result of a step to the transform. Static bodies are skipped because the step
    // doesn't move them.
    static void WriteBack(Rigidbody2D* rb) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody || !rb->transform()) return;
        Vector2 pos{b->GetPosition().x, b->GetPosition().y};
        float angle = b->GetAngle();
        // A body at rest leaves its transform untouched, so rounding can't creep in step after
        // step.
        if (SamePose({rb->lastPosition_, rb->lastAngle_}, pos, angle)) return;
        Transform* t = rb->transform();
        t->SetPosition({pos.x, pos.y, t->position().z});
        // The rotation is written only when the angle changed, and x and y of the Euler angles are
        // kept, so a tilt in 3D survives plain movement.
        if (std::fabs(std::remainder(angle - rb->lastAngle_, 2.0f * Mathf::PI)) > 1e-6f) {
            Vector3 e = t->eulerAngles();
            t->SetEulerAngles({e.x, e.y, angle * Mathf::Rad2Deg});
        }
        // Recording the written pose lets SyncBody tell the step's own movement from a move made
        // by code.
        rb->lastPosition_ = pos;
        rb->lastAngle_ = angle;
    }

    // Turns waiting MovePosition and MoveRotation requests into transform changes, which SyncBody
    // then treats as teleports. A body without a transform keeps its request for a later step.
    static void ApplyMoves() {
        State& s = S();
        for (size_t i = 0; i < s.bodies.size(); ++i) {
            Rigidbody2D* rb = s.bodies[i];
            Transform* t = rb->transform();
            if (!t) continue;
            if (rb->hasMove_) t->SetPosition({rb->movePosition_.x, rb->movePosition_.y, t->position().z});
            if (rb->hasTurn_) {
                Vector3 e = t->eulerAngles();
                t->SetEulerAngles({e.x, e.y, rb->moveRotation_});
            }
            rb->hasMove_ = rb->hasTurn_ = false;
        }
    }

    static void SyncAll() {
        State& s = S();
        // Without a current world nothing is synced, and neither is a call made from inside a
        // running sync.
        if (s.syncing || !World::current) return;
        s.syncing = true;
        std::vector<Notice> exits;
        // Bodies first: SyncCollider puts fixtures on rb->body_ and takes the collider out when
        // that is null.
        for (size_t i = 0; i < s.bodies.size(); ++i) SyncBody(s.bodies[i]);
        for (size_t i = 0; i < s.colliders.size(); ++i) SyncCollider(s.colliders[i], exits);
        // Cleared before the notices go out, so a handler that asks for a point query gets a full
        // sync of its own.
        s.syncing = false;
        Deliver(exits);
    }

    // Triggers -------------------------------------------------------------------------------------------
    static bool Pairs(const Collider2D* a, const Collider2D* b) {
        if (!a->isTrigger && !b->isTrigger) return false;
        // Two colliders without a rigidbody don't pair, even if one is a trigger and they overlap.
        if (!a->boundBody_ && !b->boundBody_) return false;
        // Parts of the same rigidbody don't trigger each other.
        return a->boundBody_ != b->boundBody_;
    }

    // Builds the current overlap set from scratch, without telling anyone. Box queries give
    // candidates, exact shape tests decide.
    static std::map<PairKey, Overlap> FindOverlaps() {
        State& s = S();
        std::map<PairKey, Overlap> found;
        struct Query : b2QueryCallback {
            std::vector<b2Fixture*> hits;
            bool ReportFixture(b2Fixture* f) override {
                hits.push_back(f);
                return true;
            }
        };
        for (Collider2D* c : s.colliders) {
            // Every pair has a trigger: look around triggers only.
            if (!c->inWorld_ || !c->isTrigger) continue;
            for (b2Fixture* f : c->fixtures_) {
                for (int32 ci = 0; ci < f->GetShape()->GetChildCount(); ++ci) {
                    Query q;
                    World().QueryAABB(&q, f->GetAABB(ci));
                    for (b2Fixture* g : q.hits) {
                        Collider2D* d = ColliderOf(g);
                        // Two triggers find each other from both sides; the pair is left to the
                        // pass over the older one. A solid collider has no pass of its own, so it
                        // is accepted whatever its serial.
                        if (!d || d == c || (d->isTrigger && d->serial_ < c->serial_) || !Pairs(c, d))
                            continue;
                        // Ordering by serial gives a pair the same key whichever side found it,
                        // which is what lets the old and new maps be compared.
                        Collider2D* lo = c->serial_ < d->serial_ ? c : d;
                        Collider2D* hi = lo == c ? d : c;
                        PairKey key{lo->serial_, hi->serial_};
                        // Colliders with several fixtures can meet more than once; one hit is
                        // enough.
                        if (found.count(key)) continue;
                        for (int32 di = 0; di < g->GetShape()->GetChildCount(); ++di) {
                            // The query compares bounding boxes only, so a circle near a box's
                            // corner can be a candidate without touching it.
                            if (!b2TestOverlap(f->GetShape(), ci, g->GetShape(), di,
                                               f->GetBody()->GetTransform(), g->GetBody()->GetTransform()))
                                continue;
                            auto old = s.overlaps.find(key);
                            // The announced flag carries over from the previous set; without it a
                            // lasting overlap would send enter again each step.
                            found[key] = {lo, hi, old != s.overlaps.end() && old->second.announced};
                            break;
                        }
                    }
                }
            }
        }
        return found;
    }

    // Objects told about a collider's overlaps: its own and its rigidbody's.
    static std::vector<GameObject*> Targets(const Collider2D* c) {
        // attachedRigidbody is null for a disabled or unsimulated rigidbody, so such an object
        // isn't told. When both are on the same object it is listed once.
        std::vector<GameObject*> out;
        if (c->gameObject()) out.push_back(c->gameObject());
        Rigidbody2D* rb = c->attachedRigidbody();
        if (rb && rb->gameObject() && rb->gameObject() != c->gameObject()) out.push_back(rb->gameObject());
        return out;
    }

    static void Tell(Collider2D* self, TriggerNotice kind, Collider2D* other) {
        static const char* const names[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
        // Held as Ref because a handler may destroy the objects or components still waiting for
        // their turn.
        std::vector<Ref<GameObject>> targets;
        for (GameObject* go : Targets(self)) targets.emplace_back(go);
        for (const Ref<GameObject>& target : targets) {
            GameObject* go = target.Get();
            // An exit isn't sent to an object that is inactive or about to be destroyed; enter and
            // stay have no such test.
            if (!go || (kind == TriggerNotice::Exit && (!go->activeInHierarchy() || go->IsPendingDestroy())))
                continue;
            // The components are collected before the first handler runs, so one added by a
            // handler doesn't get this notice.
            std::vector<Ref<Component>> comps;
            for (size_t i = 1; i < go->componentCount(); ++i) comps.emplace_back(go->GetComponentAt(i));
            for (auto& r : comps) {
                Component* comp = r.Get();
                if (!comp || comp->IsPendingDestroy()) continue;
                SafeStep(comp, names[static_cast<int>(kind)], [&] {
                    switch (kind) {
                        case TriggerNotice::Enter:
                            comp->OnTriggerEnter2D(other);
                            break;
                        case TriggerNotice::Stay:
                            comp->OnTriggerStay2D(other);
                            break;
                        case TriggerNotice::Exit:
                            comp->OnTriggerExit2D(other);
                            break;
                    }
                });
            }
        }
    }

    // Sends notices in order and checks before each that it still holds, since any handler may
    // destroy colliders or end overlaps further down the list.
    static void Deliver(const std::vector<Notice>& notices) {
        State& s = S();
        auto live = [&](const Notice& n) {
            // Exits have no entry to look up: Leave and UpdateOverlaps remove it before
            // delivering.
            if (n.kind == TriggerNotice::Exit) return true;
            auto it = s.overlaps.find(n.key);
            return it != s.overlaps.end();
        };
        for (const Notice& n : notices) {
            Collider2D* a = n.a.Get();
            Collider2D* b = n.b.Get();
            if (!a || !b || !live(n)) continue;
            // Colliders that go down in a shutdown don't cause exit callbacks.
            if (n.kind == TriggerNotice::Exit && (a->destroyReason() == DestroyReason::Shutdown ||
                                                  b->destroyReason() == DestroyReason::Shutdown))
                continue;
            // Marked before the handlers run. If one of them disables a collider, Leave then finds
            // the pair announced and sends the matching exit.
            if (n.kind == TriggerNotice::Enter) s.overlaps[n.key].announced = true;
            Tell(a, n.kind, b);
            // The first side's handlers may have destroyed either collider or ended the overlap,
            // so the second side is told only if it still stands.
            if (!n.b.Get() || !n.a.Get() || !live(n)) continue;
            Tell(b, n.kind, a);
        }
    }

    // Compares the old set with the new one: gone and announced gives exit, new gives enter, the
    // rest stay. A pair whose enter was never delivered is offered as enter again.
    static void UpdateOverlaps() {
        State& s = S();
        std::map<PairKey, Overlap> found = FindOverlaps();
        std::vector<Notice> notices;
        for (auto& [key, o] : s.overlaps)
            if (!found.count(key) && o.announced) notices.push_back({TriggerNotice::Exit, key, o.a, o.b});
        for (auto& [key, o] : found)
            notices.push_back({o.announced ? TriggerNotice::Stay : TriggerNotice::Enter, key, o.a, o.b});
        // Swapped in before delivery because Deliver checks against s.overlaps, and Leave, called
        // from a handler, must erase from the new set.
        s.overlaps = std::move(found);
        Deliver(notices);
    }

    // The order matters: requested moves reach the transforms, transforms reach Box2D, the step
    // runs, results go back, and overlaps are then judged at the new poses.
    static void Step(float dt) {
        if (!World::current) return;
        ApplyMoves();
        SyncAll();
        // 8 velocity and 3 position iterations. With dt 0 nothing is simulated, but transforms are
        // still synced and trigger notices sent.
        if (dt > 0) World().Step(dt, 8, 3);
        State& s = S();
        for (size_t i = 0; i < s.bodies.size(); ++i) WriteBack(s.bodies[i]);
        UpdateOverlaps();
    }

    // Queries --------------------------------------------------------------------------------------------
    static bool Hits(const Collider2D* c, Vector2 p) {
        // Fixtures are trusted only for a collider that the last sync put in the world.
        if (!c->inWorld_) return false;
        for (b2Fixture* f : c->fixtures_)
            if (f->TestPoint(b2Vec2(p.x, p.y))) return true;
        return false;
    }

    // Colliders under the point, nearest to the pointer camera first. It syncs before looking, so
    // transforms changed since the last step count.
    static std::vector<Collider2D*> At(Vector2 p, int layerMask) {
        SyncAll();
        std::vector<Collider2D*> out;
        if (!S().world || !std::isfinite(p.x) || !std::isfinite(p.y)) return out;
        struct Query : b2QueryCallback {
            b2Vec2 point;
            std::vector<Collider2D*>* out;
            bool ReportFixture(b2Fixture* f) override {
                Collider2D* c = ColliderOf(f);
                // The box query is coarse, so the point itself is tested. A collider made of
                // several pieces can be hit on a shared edge twice, hence the search for
                // duplicates.
                if (c && f->TestPoint(point) && std::find(out->begin(), out->end(), c) == out->end())
                    out->push_back(c);
                return true;
            }
        } q;
        q.point.Set(p.x, p.y);
        q.out = &out;
        b2AABB box;
        // Box2D's tree is searched with a box, so the point gets a margin of 1e-4 on each side.
        box.lowerBound.Set(p.x - 1e-4f, p.y - 1e-4f);
        box.upperBound.Set(p.x + 1e-4f, p.y + 1e-4f);
        World().QueryAABB(&q, box);
        std::erase_if(out, [&](Collider2D* c) {
            int layer = c->gameObject()->layer();
            // Layer 3 tests bit 8 of the mask. The range check comes first because shifting by a
            // negative amount or by 32 and more is undefined.
            return layer < 0 || layer > 31 || !(static_cast<uint32_t>(layerMask) & (1u << layer));
        });
        if (out.size() < 2) return out;
        Camera* cam = Physics2D::pointerCamera();
        Vector3 camPos = cam ? cam->transform()->position() : Vector3{};
        // The sort key is depth along the camera's view direction. With the camera at z = -10
        // looking along +z, colliders at z = 0 and z = 2 get 10 and 12, so the first one leads.
        // Without a camera depth is measured from the origin.
        Vector3 camForward = cam ? cam->transform()->forward() : Vector3::forward();
        std::vector<std::pair<float, Collider2D*>> keyed;
        for (Collider2D* c : out)
            keyed.emplace_back(Vector3::Dot(c->transform()->position() - camPos, camForward), c);
        std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
            if (std::fabs(x.first - y.first) > 1e-5f) return x.first < y.first;
            // At equal depth the collider created later comes first.
            return x.second->serial_ > y.second->serial_;
        });
        for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
        return out;
    }

    static Rect WorldBounds(const Collider2D* c) {
        if (!c->inWorld_) return {};
        // Measured from the shapes and not from the fixtures, so pieces too small for Box2D count
        // as well.
        std::vector<ColliderShape> local;
        c->LocalShapes(local);
        const Transform* t = c->transform();
        const Matrix4x4 m = t->localToWorldMatrix();
        const Vector3 scale = t->lossyScale();
        // Starts inside out, so the first point sets all four sides. If nothing was added x0 stays
        // above x1 and an empty Rect is returned.
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        auto grow = [&](float x, float y, float r) {
            x0 = std::min(x0, x - r), y0 = std::min(y0, y - r), x1 = std::max(x1, x + r),
            y1 = std::max(y1, y + r);
        };
        for (const ColliderShape& s : local) {
            if (s.circle) {
                Vector3 w = m.MultiplyPoint3x4(Vector3(s.center.x, s.center.y, 0));
                // Same rule for the radius as in BodyPieces, so bounds and fixtures agree under
                // uneven scale.
                grow(w.x, w.y, std::fabs(s.radius) * std::max(std::fabs(scale.x), std::fabs(scale.y)));
            } else {
                for (Vector2 p : s.points) {
                    Vector3 w = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
                    grow(w.x, w.y, 0);
                }
            }
        }
        if (x0 > x1) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The serial fixes the collider's place in creation order, which decides pair keys and ties in
    // point queries. Appending keeps the list in that order.
    static void Register(Collider2D* c) {
        c->serial_ = S().nextSerial++;
        c->run_ = S().generation;
        S().colliders.push_back(c);
    }
    static void Unregister(Collider2D* c) {
        // Called from the destructor, so no notices are sent; the overlaps are still erased, as
        // they hold raw pointers to this collider.
        Leave(c, false, nullptr);
        auto& v = S().colliders;
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }
    static void Register(Rigidbody2D* rb) {
        rb->run_ = S().generation;
        S().bodies.push_back(rb);
    }
    static void Unregister(Rigidbody2D* rb) {
        // Also clears boundBody_ in the colliders that used this rigidbody, so none is left
        // pointing at a destroyed object.
        DropBody(rb);
        auto& v = S().bodies;
        v.erase(std::remove(v.begin(), v.end(), rb), v.end());
    }
    static bool InWorld(const Collider2D* c) { return c->inWorld_; }
    // A body from an earlier run reads as null. The rigidbody is const here, so the stale pointer
    // is left for ForgetStale to clear.
    static b2Body* BodyOf(const Rigidbody2D* rb) { return rb->run_ == S().generation ? rb->body_ : nullptr; }
    static void Fit(Collider2D* c) {
        if (!c->fitPending_) return;
        // Cleared before the sprite is looked up: without a sprite at this moment the chance is
        // used up and the collider keeps its size.
        c->fitPending_ = false;
        auto* sr = c->GetComponent<SpriteRenderer>();
        if (sr && sr->sprite) c->FitToSprite(*sr->sprite, sr->flipX, sr->flipY);
    }
};

}  // namespace detail

using Access = detail::PhysicsAccess;

namespace {
// The Box2D world, the overlaps and the camera belong to one run.
const bool g_physicsReset = [] {
    // Colliders and bodies stay listed, as they may outlive the run. Raising the generation marks
    // their Box2D pointers as stale, and ForgetStale drops them at the next sync. The overlaps end
    // without exit notices.
    OnNewRun([] {
        State& s = S();
        s.overlaps.clear();
        s.world.reset();
        ++s.generation;
        s.pointerCamera = nullptr;
        s.gravity = {0.0f, -9.81f};
    });
    return true;
}();
}  // namespace

// Collider2D --------------------------------------------------------------------------------------------
Collider2D::Collider2D() {
    Access::Register(this);
}

// The copy registers as a collider of its own with a new serial; fixtures and bodies stay with the
// source.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), isTrigger(other.isTrigger), offset(other.offset) {
    Access::Register(this);
    // A copy taken before the source was fitted still gets its own fit in Awake.
    fitPending_ = other.fitPending_;
}

Collider2D::~Collider2D() {
    Access::Unregister(this);
}

void Collider2D::Awake() {
    Access::Fit(this);
}

void Collider2D::OnDisable() {
    // Leaves right away instead of at the next sync, so exit handlers run during this call.
    Access::Leave(this, true, nullptr);
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    // The sync may also deliver exit notices, so handlers can run inside this const query.
    Access::SyncAll();
    return Access::Hits(this, worldPoint);
}

Rect Collider2D::bounds() const {
    Access::SyncAll();
    return Access::WorldBounds(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The flag isn't passed on: an unsimulated rigidbody and a missing one both read as null.
    bool excluded = false;
    return gameObject() ? Access::BodyFor(this, excluded) : nullptr;
}

bool Collider2D::isInWorld() const {
    // Doesn't sync, so it reports the state the last sync or leave left behind.
    return Access::InWorld(this);
}

// Shapes ------------------------------------------------------------------------------------------------
namespace {
// Offset from the pivot to the middle of the sprite. Pivot (0.5, 0) with size (2, 4) gives (0, 2),
// and flipY turns it into (0, -2).
Vector2 SpriteCenter(const Sprite& s, bool flipX, bool flipY) {
    Vector2 size = s.worldSize();
    Vector2 c{(0.5f - s.pivot.x) * size.x, (0.5f - s.pivot.y) * size.y};
    return {flipX ? -c.x : c.x, flipY ? -c.y : c.y};
}
}  // namespace

void BoxCollider2D::LocalShapes(std::vector<detail::ColliderShape>& out) const {
    // A negative size gives the same box as a positive one, and the corners below stay
    // counter-clockwise.
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    detail::ColliderShape s;
    s.points = {offset + Vector2{-hx, -hy}, offset + Vector2{hx, -hy}, offset + Vector2{hx, hy},
                offset + Vector2{-hx, hy}};
    out.push_back(std::move(s));
}

void BoxCollider2D::FitToSprite(const Sprite& sprite, bool flipX, bool flipY) {
    // A size other than 1 by 1 is taken as set on purpose and kept; likewise an offset other than
    // zero below.
    if (size.x != 1.0f || size.y != 1.0f) return;
    size = sprite.worldSize();
    if (offset.x == 0.0f && offset.y == 0.0f) offset = SpriteCenter(sprite, flipX, flipY);
}

void CircleCollider2D::LocalShapes(std::vector<detail::ColliderShape>& out) const {
    detail::ColliderShape s;
    s.circle = true;
    s.center = offset;
    s.radius = std::fabs(radius);
    out.push_back(std::move(s));
}

void CircleCollider2D::FitToSprite(const Sprite& sprite, bool flipX, bool flipY) {
    if (radius != 0.5f) return;
    Vector2 size = sprite.worldSize();
    // The larger side decides, so a 2 by 4 sprite gets radius 2 and the circle reaches past its
    // narrow sides.
    radius = std::max(size.x, size.y) * 0.5f;
    if (offset.x == 0.0f && offset.y == 0.0f) offset = SpriteCenter(sprite, flipX, flipY);
}

// Path 0 is `points`; path n is stored at extraPaths_[n - 1]. An index out of range gives an empty
// path.
std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index == 0) return points;
    if (index < 0 || index >= pathCount()) return {};
    return extraPaths_[static_cast<size_t>(index - 1)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> path) {
    if (index < 0) {
        Debug::LogError("PolygonCollider2D.SetPath: negative path index " + std::to_string(index));
        return;
    }
    // Grows the list as needed: index 3 on a collider with one path makes three extra paths, of
    // which the first two stay empty.
    if (index >= pathCount()) SetPathCount(index + 1);
    if (index == 0)
        points = std::move(path);
    else
        extraPaths_[static_cast<size_t>(index - 1)] = std::move(path);
}

// A count below 1 clears the main outline as well; from 1 up `points` is left alone and only the
// extra paths are cut or padded with empty ones.
void PolygonCollider2D::SetPathCount(int count) {
    if (count < 1) {
        points.clear();
        extraPaths_.clear();
        return;
    }
    extraPaths_.resize(static_cast<size_t>(count - 1));
}

void PolygonCollider2D::LocalShapes(std::vector<detail::ColliderShape>& out) const {
    std::vector<std::vector<Vector2>> paths{points};
    paths.insert(paths.end(), extraPaths_.begin(), extraPaths_.end());
    // Splitting is done only when the paths changed, and the warnings below are tied to it, so a
    // bad outline isn't reported at each sync.
    if (paths != cachedPaths_ || (cachedShapes_.empty() && cachedPaths_.empty())) {
        cachedShapes_.clear();
        for (size_t i = 0; i < paths.size(); ++i) {
            bool crossing = false;
            // Paths are split one by one, so a path inside another adds solid pieces and doesn't
            // cut a hole.
            auto pieces = detail::ConvexPieces(paths[i], &crossing);
            if (crossing)
                Debug::LogWarning("PolygonCollider2D on '" + name() + "': path " + std::to_string(i) +
                                  " crosses itself; triangulated as far as possible");
            else if (pieces.empty() && !paths[i].empty())
                Debug::LogWarning("PolygonCollider2D on '" + name() + "': path " + std::to_string(i) +
                                  " has no area (fewer than 3 corners off one line); ignored");
            for (auto& p : pieces) {
                detail::ColliderShape s;
                s.points = std::move(p);
                cachedShapes_.push_back(std::move(s));
            }
        }
        cachedPaths_ = std::move(paths);
    }
    // The offset is applied to copies. It isn't part of the cache, so changing it doesn't cause a
    // new split.
    for (const detail::ColliderShape& s : cachedShapes_) {
        detail::ColliderShape moved = s;
        for (Vector2& p : moved.points) p += offset;
        out.push_back(std::move(moved));
    }
}

void PolygonCollider2D::FitToSprite(const Sprite& sprite, bool flipX, bool flipY) {
    // Fits only a collider without any outline of its own. The pixelsPerUnit test also keeps the
    // divisions below valid.
    if (!points.empty() || pathCount() != 1 || !(sprite.pixelsPerUnit > 0)) return;
    const float ppu = sprite.pixelsPerUnit;
    const Vector2 size = sprite.worldSize();
    // Texture pixels to local units, measured from the pivot. With rect.x 0, 100 pixels per unit,
    // size.x 2 and pivot.x 0.5, pixel 150 becomes 1.5 - 1 = 0.5.
    auto local = [&](float px, float py) {
        Vector2 v{(px - sprite.rect.x) / ppu - sprite.pivot.x * size.x,
                  (py - sprite.rect.y) / ppu - sprite.pivot.y * size.y};
        return Vector2{flipX ? -v.x : v.x, flipY ? -v.y : v.y};
    };
    std::vector<Vector2> corners;
    const Texture2D* tex = sprite.texture.get();
    if (tex && tex->isReadable &&
        tex->GetPixels32().size() == static_cast<size_t>(tex->width()) * static_cast<size_t>(tex->height())) {
        // Each row's first and last pixel above a tenth of full alpha.
        int x0 = std::max(0, static_cast<int>(sprite.rect.x)),
            y0 = std::max(0, static_cast<int>(sprite.rect.y));
        // The rect is clamped to the texture, so the pixel index below stays within the array.
        int x1 = std::min(tex->width(), static_cast<int>(sprite.rect.xMax()));
        int y1 = std::min(tex->height(), static_cast<int>(sprite.rect.yMax()));
        const auto& px = tex->GetPixels32();
        for (int y = y0; y < y1; ++y) {
            int first = -1, last = -1;
            for (int x = x0; x < x1; ++x) {
                if (px[static_cast<size_t>(y) * static_cast<size_t>(tex->width()) + static_cast<size_t>(x)]
                        .a > 25) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            // A row without a solid pixel adds no corners.
            if (first < 0) continue;
            // Pixels are squares, so the far side is one further: first 3 and last 5 in row 2 give
            // corners at x 3 and 6, y 2 and 3.
            for (int x : {first, last + 1})
                for (int yy : {y, y + 1})
                    corners.push_back(local(static_cast<float>(x), static_cast<float>(yy)));
        }
        // The extremes of the rows are enough for the hull. Dents in the sprite's silhouette are
        // bridged.
        corners = detail::ConvexHull(corners);
    }
    // Reached without readable pixels, with no pixel solid enough, or with a degenerate hull; the
    // whole sprite rect is used then. A flip can make it clockwise, which ConvexPieces puts right.
    if (corners.empty()) {
        const Rect& r = sprite.rect;
        corners = {local(r.xMin(), r.yMin()), local(r.xMax(), r.yMin()), local(r.xMax(), r.yMax()),
                   local(r.xMin(), r.yMax())};
    }
    points = std::move(corners);
}

// Rigidbody2D -------------------------------------------------------------------------------------------
Rigidbody2D::Rigidbody2D() {
    Access::Register(this);
}

// Settings and current velocity are taken over. The copy gets its own Box2D body at the next sync,
// and move requests waiting on the source aren't passed on.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType(other.bodyType),
      gravityScale(other.gravityScale),
      simulated(other.simulated),
      freezeRotation(other.freezeRotation),
      velocity_(other.velocity()) {
    Access::Register(this);
}

Rigidbody2D::~Rigidbody2D() {
    Access::Unregister(this);
}

void Rigidbody2D::OnDisable() {
    // The velocity is kept for the next enable. Until then the next sync gives the colliders
    // static bodies of their own.
    Access::DropBody(this);
}

Vector2 Rigidbody2D::position() const {
    return transform() ? Vector2(transform()->position()) : Vector2{};
}

void Rigidbody2D::SetPosition(Vector2 p) {
    // Changes the transform at once; the body follows as a teleport at the next sync. The depth z
    // is kept.
    if (Transform* t = transform()) t->SetPosition({p.x, p.y, t->position().z});
}

float Rigidbody2D::rotation() const {
    return transform() ? transform()->eulerAngles().z : 0.0f;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (Transform* t = transform()) {
        Vector3 e = t->eulerAngles();
        t->SetEulerAngles({e.x, e.y, degrees});
    }
}

// Only stores the request for the next Step, unlike SetPosition. A second call before then
// replaces the first.
void Rigidbody2D::MovePosition(Vector2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Debug::LogError("Rigidbody2D.MovePosition: position is not finite; ignored");
        return;
    }
    movePosition_ = p;
    hasMove_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Debug::LogError("Rigidbody2D.MoveRotation: angle is not finite; ignored");
        return;
    }
    moveRotation_ = degrees;
    hasTurn_ = true;
}

Vector2 Rigidbody2D::velocity() const {
    // The live body knows the velocity after the last step; velocity_ stands in while there is no
    // body.
    if (b2Body* b = Access::BodyOf(this)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        Debug::LogError("Rigidbody2D.velocity: not finite; ignored");
        return;
    }
    // Stored even when a body exists, so the value is also there for a body created later.
    velocity_ = v;
    if (b2Body* b = Access::BodyOf(this)) b->SetLinearVelocity(b2Vec2(v.x, v.y));
}

// Physics2D ---------------------------------------------------------------------------------------------
Collider2D* Physics2D::OverlapPoint(Vector2 worldPoint, int layerMask) {
    auto all = Access::At(worldPoint, layerMask);
    // At sorts by depth, so the front entry is the one nearest to the camera.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint, int layerMask) {
    return Access::At(worldPoint, layerMask);
}

void Physics2D::SyncTransforms() {
    Access::SyncAll();
}

void Physics2D::Step(float dt) {
    // The negated comparison catches NaN as well as negative steps. A step of 0 still syncs and
    // updates the triggers.
    if (!(dt >= 0) || !std::isfinite(dt)) {
        Debug::LogError("Physics2D.Step: bad time step; stepping 0 s");
        dt = 0;
    }
    Access::Step(dt);
}

void Physics2D::SetPointerCamera(Camera* camera) {
    S().pointerCamera = camera;
}

Camera* Physics2D::pointerCamera() {
    // Falls back to the main camera when none was set or the one set no longer exists.
    if (Camera* c = S().pointerCamera.Get()) return c;
    return World::current ? Camera::main() : nullptr;
}

Vector2 Physics2D::gravity() {
    return S().gravity;
}

void Physics2D::SetGravity(Vector2 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        Debug::LogError("Physics2D.gravity: not finite; ignored");
        return;
    }
    // Kept in the state too, since the world may not exist yet and is created with this value. A
    // new run goes back to the default.
    S().gravity = g;
    if (S().world) S().world->SetGravity(b2Vec2(g.x, g.y));
}

int Physics2D::colliderCount() {
    // Synced first because isInWorld alone reports the last sync's state.
    Access::SyncAll();
    int n = 0;
    for (Collider2D* c : S().colliders) n += c->isInWorld() ? 1 : 0;
    return n;
}

}  // namespace engine
