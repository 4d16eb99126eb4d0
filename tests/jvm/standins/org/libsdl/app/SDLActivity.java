package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;
import android.view.ViewGroup;
import java.util.ArrayList;
import java.util.List;

/**
 * SDL's activity as far as the host extends it: the layout that holds SDL's view (made as the
 * activity is created), and the keys it hands to the game, recorded.
 */
public class SDLActivity extends Activity {
    /** "down 4", "up 4": keys sent to the game. */
    public static final List<String> keysToGame = new ArrayList<>();

    protected static ViewGroup mLayout;

    protected String[] getLibraries() { return new String[] {"SDL2", "main"}; }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        mLayout = new ViewGroup(this);
    }

    /** The layout of the last activity created (tests). */
    public static ViewGroup layout() { return mLayout; }

    public static void onNativeKeyDown(int keycode) { keysToGame.add("down " + keycode); }

    public static void onNativeKeyUp(int keycode) { keysToGame.add("up " + keycode); }
}
