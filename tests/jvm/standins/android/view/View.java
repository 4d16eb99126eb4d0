package android.view;

import android.content.Context;

/** A view as far as the activity uses it: its padding and its window-insets listener. */
public class View {
    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View view, WindowInsets insets);
    }

    private int left, top, right, bottom;
    private OnApplyWindowInsetsListener insetsListener;

    public View(Context context) {}

    public void setPadding(int left, int top, int right, int bottom) {
        this.left = left;
        this.top = top;
        this.right = right;
        this.bottom = bottom;
    }

    public int getPaddingLeft() { return left; }

    public int getPaddingTop() { return top; }

    public int getPaddingRight() { return right; }

    public int getPaddingBottom() { return bottom; }

    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {
        insetsListener = listener;
    }

    public boolean hasInsetsListener() { return insetsListener != null; }

    /** What the system does when the window's insets change (a test calls it). */
    public WindowInsets dispatchApplyWindowInsets(WindowInsets insets) {
        return insetsListener != null ? insetsListener.onApplyWindowInsets(this, insets) : insets;
    }
}
