package android.app;

import android.content.Context;
import android.content.DialogInterface;
import android.view.View;
import java.util.ArrayList;
import java.util.List;

/** A dialog records itself when shown; a test presses its buttons. */
public class AlertDialog implements DialogInterface {
    /** The dialogs on the screen, the newest last. */
    public static final List<AlertDialog> showing = new ArrayList<>();

    public CharSequence title, message;
    public View view;
    CharSequence positive, negative;
    DialogInterface.OnClickListener onPositive, onNegative;
    DialogInterface.OnDismissListener onDismiss;

    @Override
    public void dismiss() {
        if (showing.remove(this) && onDismiss != null) onDismiss.onDismiss(this);
    }

    /** Presses the button labelled `label`; false when the dialog has none. */
    public boolean press(String label) {
        DialogInterface.OnClickListener listener;
        int which;
        if (positive != null && positive.toString().equals(label)) {
            listener = onPositive;
            which = BUTTON_POSITIVE;
        } else if (negative != null && negative.toString().equals(label)) {
            listener = onNegative;
            which = BUTTON_NEGATIVE;
        } else {
            return false;
        }
        if (listener != null) listener.onClick(this, which);
        dismiss();
        return true;
    }

    public static class Builder {
        private final AlertDialog dialog = new AlertDialog();

        public Builder(Context context) {}

        public Builder setTitle(CharSequence title) {
            dialog.title = title;
            return this;
        }

        public Builder setMessage(CharSequence message) {
            dialog.message = message;
            return this;
        }

        public Builder setView(View view) {
            dialog.view = view;
            return this;
        }

        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener l) {
            dialog.positive = text;
            dialog.onPositive = l;
            return this;
        }

        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener l) {
            dialog.negative = text;
            dialog.onNegative = l;
            return this;
        }

        public Builder setOnDismissListener(DialogInterface.OnDismissListener l) {
            dialog.onDismiss = l;
            return this;
        }

        public AlertDialog show() {
            showing.add(dialog);
            return dialog;
        }
    }
}
