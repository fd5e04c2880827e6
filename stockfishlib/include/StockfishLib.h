/*
 * StockfishLib: the native chess-engine library of Runeboard (libStockfishLib.so).
 *
 * The library keeps its own game (a start position plus every move reported since) and, when
 * asked, lets the UCI engine of Debian's "stockfish" package choose a move for the side to move.
 * The engine runs as a child process fed through pipes (no shell). Its path is, in this order:
 * the last stockfishlib_set_engine_path(), the environment variable RUNEBOARD_STOCKFISH, or
 * /usr/games/stockfish.
 *
 * Squares are numbered 8 * rank + file: a1 = 0, h1 = 7, a8 = 56, h8 = 63.
 *
 * Strength. skill runs from -20 to 20, time (milliseconds) from 0 to 5000; the game passes
 * skill = 0.4 D - 20 and time = 50 D for its difficulty D (0..100). Values outside are clamped.
 *   engine Skill Level  = round((skill + 20) / 2)        (0 at D 0, 10 at D 50, 20 at D 100)
 *   search depth        = Skill Level + 1, unlimited at Skill Level 20 (the engine settles its
 *                         weakened choice at that depth; deeper search would only cost time)
 *   thinking time       = time, at least 1 ms (a search is never open-ended)
 *   random moves        = below skill -10 (D < 25) a move is, with a chance of 5 % for every
 *                         skill point under -10 (50 % at D 0), drawn evenly from the legal moves
 * So D 0 is a gentle beginner that often plays an arbitrary move, D 100 is the full engine
 * thinking 5 s a move on one thread.
 *
 * The board only reads the placement and the side to move of a start FEN, so the library does
 * the same: castling rights are recomputed from kings and rooks on their start squares, there is
 * no en passant square, and the half-move clock starts at zero.
 *
 * Checking. Every reported move is checked against the engine's own list of legal moves in the
 * library's position. A move that is not legal there is ignored with one log line, so the game
 * never drifts from the board. A report identical to the previous accepted one, arriving within
 * a second with no search, take-back or new game in between, is a repeat and is ignored too:
 * the simulation mode reports every move twice, and a repeated castling would otherwise be
 * taken as the other side castling.
 *
 * Threading. Every entry point may be called from any thread; calls are serialised inside.
 * cpp_search_move is meant for a worker thread and blocks for at most the thinking time plus
 * about one second (usually a few milliseconds beyond the thinking time). Every other cpp_ call
 * (and stockfishlib_set_engine_path) made while a search runs first stops that search at once:
 * the search then returns STOCKFISHLIB_STALE. The inspection calls below leave a running search
 * alone. A log callback must not call back into the library.
 *
 * Failures. If the engine process dies, the next call starts it again and restores the
 * position; a search during which it dies or stops answering returns a random legal move. If it
 * cannot be started (missing binary, not an engine), one clear error is logged, moves are still
 * recorded (and checked once an engine runs), and cpp_search_move returns STOCKFISHLIB_NO_MOVE
 * at once. A program that starts but never answers costs one wait of 5 s; the library then
 * leaves it alone for 30 s (or until stockfishlib_set_engine_path).
 */
#ifndef RUNEBOARD_STOCKFISHLIB_H
#define RUNEBOARD_STOCKFISHLIB_H

#if defined(STOCKFISHLIB_BUILDING)
#define STOCKFISHLIB_API __attribute__((visibility("default")))
#else
#define STOCKFISHLIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Results of cpp_search_move: to in bits 0-5, from in bits 6-11, for a promotion the new
 * piece's kind (2 knight, 3 bishop, 4 rook, 5 queen) in bits 12-14. Castling comes back as the
 * king's two-file move (e1g1 = 4 -> 6), en passant as the move to the empty square.
 * The two special values below decode to from == to == 0 (a1 to a1), which is no move; test
 * for them with (result & STOCKFISHLIB_NOT_A_MOVE) or by from_sq(result) == to_sq(result).
 */
enum {
  STOCKFISHLIB_STALE = 0x10000,   /* the search was stopped by release, init, new game, a report,
                                     a take-back or another search: its position is gone */
  STOCKFISHLIB_NO_MOVE = 0x20000, /* no game, no legal move, or no engine */
  STOCKFISHLIB_NOT_A_MOVE = STOCKFISHLIB_STALE | STOCKFISHLIB_NO_MOVE
};

/* A new game from the normal start position. */
STOCKFISHLIB_API void cpp_init_stockfish(double skill, double time);
/* A new game from customFEN (NULL or empty: the normal start position). A FEN the engine
   cannot play (no king, pawns on a back rank, the side not to move in check, ...) is refused
   with an error in the log; the library then has no game until the next init. */
STOCKFISHLIB_API void cpp_init_custom_stockfish(double skill, double time, const char* customFEN);
/* Stops any search and forgets the game. The engine process is kept, cleared, for the next
   init (starting one costs about 0.15 s); it ends with the program or a new engine path. */
STOCKFISHLIB_API void cpp_release_resource(void);
/* Back to the start position of the last init, same strength. */
STOCKFISHLIB_API void cpp_new_game(void);
/* An ordinary move. Also accepts castling as the king's two-file move, en passant as the
   diagonal step to the empty square, and a pawn reaching the last rank as a queen promotion. */
STOCKFISHLIB_API void cpp_call_move(int from, int to);
/* The side to move castles: 0 king side, 1 queen side. */
STOCKFISHLIB_API void cpp_castle_move(int castleSide);
/* The pawn on `from` captures en passant the pawn that has just made a double step. */
STOCKFISHLIB_API void cpp_enpassant_move(int from);
/* A promotion to promoType: 2 knight, 3 bishop, 4 rook, 5 queen. */
STOCKFISHLIB_API void cpp_promotion_move(int from, int to, int promoType);
/* The engine's move for the side to move (see the result encoding above). Does not change the
   game: the move counts once it is reported. */
STOCKFISHLIB_API int cpp_search_move(void);
/* Takes back the last reported move (nothing happens when there is none). */
STOCKFISHLIB_API void cpp_undo_move(void);

/* (result >> 6) & 63 and result & 63. */
STOCKFISHLIB_API int from_sq(int result);
STOCKFISHLIB_API int to_sq(int result);

/* Settings and inspection (tools and tests). */
/* The engine program for the next start; NULL or "" falls back to RUNEBOARD_STOCKFISH or
   /usr/games/stockfish. A running engine is stopped so that the next call uses the new one. */
STOCKFISHLIB_API void stockfishlib_set_engine_path(const char* path);
/* Where log lines go (level 0 debug, 1 info, 2 warning, 3 error). NULL restores the default,
   which writes warnings and errors to stderr. */
typedef void (*stockfishlib_log_fn)(int level, const char* message, void* user);
STOCKFISHLIB_API void stockfishlib_set_log_callback(stockfishlib_log_fn callback, void* user);
/* Seeds the random choices of the weakest levels (for repeatable tools). */
STOCKFISHLIB_API void stockfishlib_set_seed(unsigned long long seed);
/* Process id of the running engine, or -1. */
STOCKFISHLIB_API int stockfishlib_engine_pid(void);
/* The following copy a text into buffer (always zero-terminated when size > 0) and return its
   full length, or -1 when there is nothing to tell (no game, no engine, a search running). */
/* The reported moves, in the engine's notation, separated by spaces. */
STOCKFISHLIB_API int stockfishlib_moves(char* buffer, int size);
/* The current position as a FEN, as the engine sees it. */
STOCKFISHLIB_API int stockfishlib_fen(char* buffer, int size);
/* The legal moves of the current position, in the engine's notation, separated by spaces. */
STOCKFISHLIB_API int stockfishlib_legal_moves(char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif /* RUNEBOARD_STOCKFISHLIB_H */
