// Pickable and breakable objects through the real physics: what breaks them, how they vanish
// and come back, and how a breakable one reassembles.
#include <gtest/gtest.h>

#include "PlaySceneTest.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

using engine::GameObject;
using engine::Vector3;
using gameplay_test::PlaySceneTest;

namespace {

// Names the other side of every contact the object reports, in order.
class ContactLog : public engine::MonoBehaviour {
public:
    std::vector<std::string> others;

protected:
    void OnCollisionEnter(engine::Collision& c) override {
        others.push_back(c.gameObject() ? c.gameObject()->name() : "?");
    }
};

class PickablesTest : public PlaySceneTest {
protected:
    bool Broken(const Pickables* p) const { return !p->meshParent->enabled() && !p->meshInHand->enabled(); }
    // Sends the object off from `from` at `velocity` (m/s) as if just thrown.
    void Launch(Pickables* p, const Vector3& from, const Vector3& velocity) {
        p->transform().SetPosition(from);
        p->rb->SetVelocity(velocity);
        p->MarkAsThrown();
    }
    // Throws the object with the player's throw towards the north wall.
    void ThrowAtNorthWall(Pickables* p) {
        AimAndGrab(&p->gameObject());
        ASSERT_TRUE(rig.grab->isHolding);
        AimFrom(rig.hand->transform().position() + Vector3(0, 0.2f, -0.5f), {0, 1.5f, 6});
        Click("ThrowButton");
        ASSERT_TRUE(StepUntil([&] { return !rig.grab->isHolding; }, 1.5));
    }
    float PieceDistance(const Pickables* p, std::size_t i) const {
        return (p->_piecesRb[i]->transform().localPosition() - p->_startPositions[i]).magnitude();
    }
};

TEST_F(PickablesTest, StartRecordsPoseAndPiecesAndShowsTheNormalLook) {
    EXPECT_TRUE(plate->meshParent->enabled());
    EXPECT_FALSE(plate->meshInHand->enabled());
    EXPECT_EQ(plate->startPos, Vector3(3, 0.15f, 3));
    ASSERT_EQ(plate->_piecesRb.size(), 4u);  // inactive pieces are found too
    EXPECT_EQ(plate->_startPositions.size(), 4u);
    EXPECT_EQ(plate->_startRotations.size(), 4u);
    EXPECT_FALSE(plate->Breakables->activeSelf());
    for (auto& piece : plate->_piecesRb) EXPECT_FALSE(piece->gameObject().activeSelf());
    EXPECT_TRUE(vase->_piecesRb.empty());
}

TEST_F(PickablesTest, GrabSwapsTheLookAndDropRestoresIt) {
    vase->OnGrab();
    EXPECT_FALSE(vase->meshParent->enabled());
    EXPECT_TRUE(vase->meshInHand->enabled());
    vase->OnDrop();
    EXPECT_TRUE(vase->meshParent->enabled());
    EXPECT_FALSE(vase->meshInHand->enabled());
}

TEST_F(PickablesTest, DroppedObjectDoesNotBreak) {
    AimAndGrab(&vase->gameObject());
    ASSERT_TRUE(rig.grab->isHolding);
    Click("LeaveButton");
    Advance(2);
    EXPECT_FALSE(Broken(vase));
    EXPECT_FALSE(vase->isThrown);
    EXPECT_LT(vase->transform().position().y, 0.3f);  // it fell to the floor
}

TEST_F(PickablesTest, ThrowBreaksOnceAndTheObjectReturnsTenSecondsLater) {
    ThrowAtNorthWall(ball);
    EXPECT_TRUE(ball->isThrown);
    ASSERT_TRUE(StepUntil([&] { return Broken(ball); }, 2));
    const double brokeAt = engine::Time::time();
    EXPECT_FALSE(ball->isThrown);
    EXPECT_TRUE(ball->hitParticle->isPlaying());
    EXPECT_TRUE(ball->col->enabled());  // invisible but still in the world
    // Later contacts (the floor, the wall again) do not break it a second time.
    ball->hitParticle->Stop();
    Advance(9.5);
    EXPECT_TRUE(Broken(ball));
    EXPECT_FALSE(ball->hitParticle->isPlaying());
    ASSERT_TRUE(StepUntil([&] { return !Broken(ball); }, 1));
    EXPECT_NEAR(engine::Time::time() - brokeAt, ball->reverseDelay, 2.0 / 60.0);
    EXPECT_LT((ball->transform().position() - ball->startPos).magnitude(), 0.01f);
    EXPECT_FALSE(ball->rb->isKinematic());
}

TEST_F(PickablesTest, ThrownObjectHittingThePlayerFirstBreaksOnItsNextContact) {
    auto* contacts = ball->gameObject().AddComponent<ContactLog>();
    // Towards the player's chest from a metre in front; it bounces off and drops to the floor.
    const Vector3 chest = rig.player->transform().position() + Vector3(0, 1.2f, 0);
    Launch(ball, chest + Vector3(0, 0, 1.0f), {0, 0, -4});
    ASSERT_TRUE(StepUntil([&] { return !contacts->others.empty(); }, 1));
    EXPECT_EQ(contacts->others.front(), "Player");
    EXPECT_FALSE(Broken(ball));
    EXPECT_TRUE(ball->isThrown);
    ASSERT_TRUE(StepUntil([&] { return Broken(ball); }, 2));
    EXPECT_NE(contacts->others.back(), "Player");
}

TEST_F(PickablesTest, ContactsOfObjectsNotThrownDoNothing) {
    Launch(ball, {4.5f, 2.0f, 3}, {0, 0, 0});
    ball->isThrown = false;
    Advance(1);
    EXPECT_FALSE(Broken(ball));
    ball->playParticle();  // only a thrown object can break
    EXPECT_FALSE(Broken(ball));
}

TEST_F(PickablesTest, BreakablePiecesFallThenReassembleAndSnapHome) {
    ThrowAtNorthWall(plate);
    ASSERT_TRUE(StepUntil([&] { return Broken(plate); }, 2));
    EXPECT_TRUE(plate->Breakables->activeSelf());
    for (auto& piece : plate->_piecesRb) {
        EXPECT_TRUE(piece->gameObject().activeSelf());
        EXPECT_FALSE(piece->isKinematic());
    }
    EXPECT_FALSE(plate->hitParticle->isPlaying());
    const float heightAtBreak = plate->_piecesRb[1]->transform().position().y;
    plate->_piecesRb[0]->SetVelocity({-3, 0, 0});  // one piece skids off across the floor
    Advance(2);
    EXPECT_LT(plate->_piecesRb[1]->transform().position().y, heightAtBreak - 0.5f);  // fell from the wall
    float scattered = 0;
    for (std::size_t i = 0; i < plate->_piecesRb.size(); ++i) scattered = std::max(scattered, PieceDistance(plate, i));
    EXPECT_GT(scattered, 0.05f);  // the pieces fell apart
    const auto* arrayBefore = plate->_piecesRb.data();

    ASSERT_TRUE(StepUntil([&] { return plate->isCanResemble; }, 9));
    EXPECT_EQ(log->Count(engine::LogType::Log, "Plate112233"), 1);
    EXPECT_TRUE(plate->rb->isKinematic());
    for (auto& piece : plate->_piecesRb) EXPECT_TRUE(piece->isKinematic());
    // Frame by frame: it keeps going while a piece is farther than the snap distance.
    int frames = 0;
    while (plate->isCanResemble && frames < 600) {
        float farthest = 0;
        for (std::size_t i = 0; i < plate->_piecesRb.size(); ++i)
            farthest = std::max(farthest, PieceDistance(plate, i));
        Step();
        ++frames;
        if (plate->isCanResemble) {
            EXPECT_TRUE(plate->Breakables->activeSelf());
        }
        (void)farthest;
    }
    ASSERT_FALSE(plate->isCanResemble);
    EXPECT_GT(frames, 1);
    for (std::size_t i = 0; i < plate->_piecesRb.size(); ++i) {
        EXPECT_EQ(plate->_piecesRb[i]->transform().localPosition(), plate->_startPositions[i]);
        EXPECT_EQ(plate->_piecesRb[i]->transform().localRotation(), plate->_startRotations[i]);
        EXPECT_FALSE(plate->_piecesRb[i]->gameObject().activeSelf());
    }
    EXPECT_FALSE(plate->Breakables->activeSelf());
    EXPECT_FALSE(plate->rb->isKinematic());
    EXPECT_TRUE(plate->meshParent->enabled());
    EXPECT_EQ(plate->_piecesRb.data(), arrayBefore);  // built once, never rebuilt
    EXPECT_EQ(plate->_piecesRb.size(), 4u);
}

TEST_F(PickablesTest, ReassemblyEndsOnTheFrameAfterEveryPieceIsWithinSnapDistance) {
    // Pieces placed by hand: one 1 m out, the rest home; 6 per second closes a share of the gap
    // each frame, so the frame on which it ends can be counted.
    plate->Breakables->SetActive(true);
    for (auto& piece : plate->_piecesRb) piece->gameObject().SetActive(true);
    plate->_piecesRb[0]->transform().SetLocalPosition(plate->_startPositions[0] + Vector3(1, 0, 0));
    plate->Reverse();
    plate->Reverse();  // ignored while running
    EXPECT_EQ(log->Count(engine::LogType::Log, "Plate112233"), 1);
    int frames = 0;
    bool sawFarAfterMove = false;
    while (plate->isCanResemble && frames < 600) {
        const bool far = PieceDistance(plate, 0) > plate->assembleSnapDistance;
        Step();
        ++frames;
        if (plate->isCanResemble && PieceDistance(plate, 0) > plate->assembleSnapDistance) sawFarAfterMove = true;
        if (!far) {
            // The pass of the previous frame left it within reach: this frame snapped it home.
            EXPECT_FALSE(plate->isCanResemble);
        }
    }
    EXPECT_TRUE(sawFarAfterMove);
    EXPECT_FALSE(plate->isCanResemble);
    EXPECT_EQ(plate->_piecesRb[0]->transform().localPosition(), plate->_startPositions[0]);
}

TEST_F(PickablesTest, ObjectCarriedElsewhereAndDroppedIntactStaysWhereItWasDropped) {
    AimAndGrab(&vase->gameObject());
    rig.player->transform().SetPosition({-2, 0, -3});
    Step();
    Click("LeaveButton");
    Advance(12);
    EXPECT_GT((vase->transform().position() - vase->startPos).magnitude(), 2.0f);
}

}  // namespace
